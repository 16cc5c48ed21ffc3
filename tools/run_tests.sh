#!/bin/sh
# Builds everything twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test in both builds; then fuzzes every reader of the program.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
for variant in plain sanitize; do
    build="$top/build-tests-$variant"
    sanitize=OFF
    [ "$variant" = sanitize ] && sanitize=ON
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=$sanitize \
        -DVELMORA_WERROR=ON >/dev/null
    cmake --build "$build" -j"$jobs"
    echo "== tests, $variant build"
    (cd "$build" && ctest --output-on-failure -j"$jobs")
done

# Fuzzing: each libFuzzer target for FUZZ_SECONDS (60 unless set), all side by side.
echo "== fuzzing"
"$top/tools/run_fuzz.sh"
