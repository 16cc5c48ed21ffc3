#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang and runs them side by side, each for
# FUZZ_SECONDS (default 60) from its seed corpus. A crash, a hang, a leak or a sanitizer
# report fails the run; what the target found is kept under the build directory's
# fuzz-artifacts, to become a regression test.
#
#     tools/run_fuzz.sh            FUZZ_SECONDS=n  BUILD=dir
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$top/build-fuzz"}
seconds=${FUZZ_SECONDS:-60}
targets="config wad catalogue script previous_launch names titles play"

CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
    -DBUILD_TESTING=OFF -DVELMORA_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

work="$build/fuzz-work"
rm -rf "$work"
for target in $targets; do
    mkdir -p "$work/corpus-$target" "$work/artifacts-$target"
    # A WAD needs room for a few blocks of its lump directory.
    max_len=4096
    [ "$target" = wad ] && max_len=131072
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$max_len" -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts-$target/" \
        "$work/corpus-$target" "$top/fuzz/corpus/$target" >"$work/$target.log" 2>&1 &
    echo "$!" >"$work/$target.pid"
done

failed=""
for target in $targets; do
    if wait "$(cat "$work/$target.pid")"; then
        echo "== fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$work/$target.log")"
    else
        failed="$failed $target"
        echo "== fuzz_$target FAILED; its log follows, its input is in $work/artifacts-$target"
        tail -n 60 "$work/$target.log"
    fi
done
[ -z "$failed" ] || {
    echo "fuzzing found faults in:$failed" >&2
    exit 1
}
