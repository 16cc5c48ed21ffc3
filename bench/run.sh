#!/bin/sh
# Measures velmora at collection scale, side by side with the floor program and deutex, and
# the analyser, the catalogue and the sort in Google Benchmark; counts the host calls of both
# and times each fsync. The figures go to
# $OUT/results.md (default: bench/results in the build directory); README.md explains them.
#
#     bench/run.sh            BUILD=dir  OUT=dir  RUNS=n
#
# Never part of the tests: the figures depend on the machine.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$top/build-bench"}
out=${OUT:-"$build/bench-results"}
runs=${RUNS:-15}
jobs=$(nproc)

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target velmora make_collection floor_reader velmora_bench \
    >/dev/null

rm -rf "$out"
mkdir -p "$out"
collection="$out/collection"
"$build/bench/make_collection" "$collection" >"$out/collection.txt"
# The same collection with 9000 more WADs on disk, of which the rescan analyses the first
# thousand it finds.
large="$out/large-collection"
"$build/bench/make_collection" "$large" 10000 >>"$out/collection.txt"
# A player's directories were written long before the launcher runs; the platform keeps the
# names of a directory only once it has stood unchanged for two seconds.
sleep 3

velmora="$build/velmora"
floor="$build/bench/floor_reader"
files="$collection/files.txt"
# The floor catalogues the trees of the configuration's two WADDIRs.
floor_work="$out/floor.dsc $collection/c/WADS $collection/d/MEGAWADS"
large_floor_work="$out/floor.dsc $large/c/WADS $large/d/MEGAWADS"
printf 'key ENTER\n' >"$out/enter.script"
export VELMORA_DISPLAY=headless
export VELMORA_DRIVES="C=$collection/c;D=$collection/d"
export VELMORA_INPUT="$out/enter.script"
# The catalogue's notes stay with the results, not in the user's state directory.
export XDG_STATE_HOME="$out/state"
cd "$collection/c"

# Writes the catalogue the start without a rescan reads, and checks the run itself.
"$velmora" /R >"$out/first-run.txt"
[ "$(wc -l <WADS.DSC)" -eq 1000 ] || {
    echo "bench: the catalogue does not list 1000 WADs" >&2
    exit 1
}

measure() { # name, runs, hyperfine arguments...
    name=$1
    count=$2
    shift 2
    hyperfine --style none -N --warmup 3 --runs "$count" --export-csv "$out/$name.csv" "$@" \
        >"$out/$name.txt" 2>&1
}

# The page cache is warm from the first run and the warm-up runs. The machine may be shared:
# three rounds of the main comparison show how much its load moves the figures.
for round in 1 2 3; do
    measure "scan-$round" "$runs" -n "velmora /R" "$velmora /R" -n "floor" "$floor $floor_work"
done
measure start "$runs" -n "velmora" "$velmora" -n "floor" "$floor $floor_work"
(
    cd "$large/c"
    export VELMORA_DRIVES="C=$large/c;D=$large/d"
    "$velmora" /R >/dev/null
    measure large "$runs" \
        -n "velmora /R on 10000 WADs" "$velmora /R" -n "floor" "$floor $large_floor_work"
)
# The start and end of the process alone: a command line with one argument too many ends
# it at once, as it ends the floor.
measure bare "$runs" -i -n "velmora with a usage error" "$velmora A B C" \
    -n "floor with a usage error" "$floor"
# deutex lists one WAD a run; it crashes on WADs of more than 32767 lumps, so its failures
# are ignored.
cat >"$out/deutex-all.sh" <<SCRIPT
while read -r wad; do /usr/games/deutex -v0 -wadir "\$wad" >/dev/null 2>&1 || true; done <"$files"
SCRIPT
measure deutex 3 -n "deutex -wadir for each WAD" "sh $out/deutex-all.sh" -n "floor" \
    "$floor $floor_work"

# Cold cache, where the machine lets the page cache be dropped.
if sh -c 'sync && echo 3 >/proc/sys/vm/drop_caches' 2>/dev/null; then
    measure cold 5 --prepare "sh -c 'sync; echo 3 >/proc/sys/vm/drop_caches'" \
        -n "velmora /R" "$velmora /R" -n "floor" "$floor $floor_work"
else
    echo "the page cache cannot be dropped here (/proc/sys/vm/drop_caches is not writable)" \
        >"$out/cold.txt"
fi

# shellcheck disable=SC2086
"$floor" $floor_work --time >"$out/floor-loop.txt"
# The host calls of each, per WAD analysed; and what each fsync of a rescan costs. The runs
# before wrote the start directory; it is left to settle first, as between a player's runs.
sleep 3
calls() { # file name, label, command...
    file="$out/$1-calls.txt"
    label=$2
    shift 2
    strace -f -c -o "$file" "$@" >/dev/null
    awk -v label="$label" '$NF == "total" { printf "| %s | %d | %.2f |\n", label, $4, $4 / 1000 }' \
        "$file"
}
{
    calls velmora "velmora /R" "$velmora" /R
    # shellcheck disable=SC2086
    calls floor floor "$floor" $floor_work
} >"$out/calls.txt"
strace -f -T -e trace=fsync,fdatasync,renameat,renameat2,rename -o "$out/fsync-trace.txt" \
    "$velmora" /R >/dev/null
ldd "$velmora" >"$out/libraries.txt"
"$build/bench/velmora_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/google-benchmark.json" --benchmark_out_format=json \
    >"$out/google-benchmark.txt" 2>&1

# Medians in milliseconds and the ratio of each command to the last of its group.
ratios() {
    awk -F, 'NR > 1 { name[NR] = $1; median[NR] = $4; last = NR }
        END { for (i = 2; i <= last; ++i)
                  printf "| %s | %.2f ms | %.2f |\n", name[i], median[i] * 1000,
                         median[i] / median[last] }' "$out/$1.csv"
}
{
    echo "# Figures of $(date -u +%Y-%m-%d), $(nproc) cores, medians of $runs runs (deutex: 3)"
    echo
    cat "$out/collection.txt"
    for group in scan-1 scan-2 scan-3 start large bare deutex; do
        echo
        echo "## $group"
        echo
        echo "| command | median | ratio to the last |"
        echo "|---|---|---|"
        ratios "$group"
    done
    echo
    echo "## cold cache"
    echo
    if [ -f "$out/cold.csv" ]; then
        echo "| command | median | ratio to the last |"
        echo "|---|---|---|"
        ratios cold
    else
        cat "$out/cold.txt"
    fi
    echo
    echo "## host calls"
    echo
    echo "| program | calls | per WAD |"
    echo "|---|---|---|"
    cat "$out/calls.txt"
    echo
    echo "## fsync and rename in a rescan (strace -T, seconds)"
    echo
    sed 's/^[0-9]* *//' "$out/fsync-trace.txt" | grep -v '^+++'
    echo
    echo "## the floor's own loop"
    echo
    cat "$out/floor-loop.txt"
    echo
    echo "## Google Benchmark (medians of 5 repetitions)"
    echo
    grep -E '_median' "$out/google-benchmark.txt" || cat "$out/google-benchmark.txt"
} >"$out/results.md"
cat "$out/results.md"
