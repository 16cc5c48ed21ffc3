#!/bin/sh
# Measures what titles cost the start: velmora without a rescan on the collection of 1000
# WADs, half of them with a text file beside them that has a Title field, with
# VELMORA_TITLES=0 and =1; and the same with SORTFILES INFO, where the sort by description
# needs the title of every WAD before the page is shown. The figures go to
# $OUT/titles.md (default: bench/titles-results in the build directory).
#
#     bench/titles.sh            BUILD=dir  OUT=dir  RUNS=n
#
# Never part of the tests: the figures depend on the machine.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$top/build-bench"}
out=${OUT:-"$build/titles-results"}
runs=${RUNS:-30}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora make_collection >/dev/null

rm -rf "$out"
mkdir -p "$out"
collection="$out/collection"
"$build/bench/make_collection" "$collection" >"$out/collection.txt"
# Every other WAD gets its text file, in the archive's layout, named as the WAD is.
awk 'NR % 2 == 0' "$collection/files.txt" | while read -r wad; do
    printf 'Title                   : Level pack %s\r\nAuthor                  : bench\r\n' \
        "$(basename "$wad")" >"${wad%.*}.txt"
done
texts=$(awk 'NR % 2 == 0' "$collection/files.txt" | wc -l)

velmora="$build/velmora"
printf 'key ENTER\n' >"$out/enter.script"
export VELMORA_DISPLAY=headless
export VELMORA_DRIVES="C=$collection/c;D=$collection/d"
export VELMORA_INPUT="$out/enter.script"
# The catalogue's notes stay with the results, not in the user's state directory.
export XDG_STATE_HOME="$out/state"
cd "$collection/c"
"$velmora" /R >/dev/null
cp VELMORA2.CFG "$out/name.cfg"
sed 's/^SORTFILES NAME/SORTFILES INFO/' "$out/name.cfg" >"$out/info.cfg"
# A player's directories were written long before the launcher runs.
sleep 3

measure() { # name, configuration
    cp "$out/$2.cfg" VELMORA2.CFG
    hyperfine --style none -N --warmup 3 --runs "$runs" --export-csv "$out/$1.csv" \
        -n "titles off" "env VELMORA_TITLES=0 $velmora" \
        -n "titles on" "env VELMORA_TITLES=1 $velmora" >"$out/$1.txt" 2>&1
}
measure name name
measure info info
cp "$out/name.cfg" VELMORA2.CFG

# Medians in milliseconds and the ratio of titles on to titles off.
ratio() {
    awk -F, 'NR > 1 { name[NR] = $1; median[NR] = $4; last = NR }
        END { for (i = 2; i <= last; ++i)
                  printf "| %s | %.2f ms | %.3f |\n", name[i], median[i] * 1000,
                         median[i] / median[2] }' "$out/$1.csv"
}
{
    echo "# Titles at the start, $(date -u +%Y-%m-%d), $(nproc) cores, medians of $runs runs"
    echo
    echo "1000 WADs, $texts with a text file beside them."
    for group in name info; do
        echo
        echo "## SORTFILES $(echo "$group" | tr a-z A-Z)"
        echo
        echo "| run | median | ratio to titles off |"
        echo "|---|---|---|"
        ratio "$group"
    done
} >"$out/titles.md"
cat "$out/titles.md"
