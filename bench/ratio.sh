#!/bin/sh
# Each row of the speed table as one command: velmora against a floor that does the same
# required work, the two run in turn (interleaved) and repeated, and the ratio of their
# medians printed. Never part of the tests: the figures depend on the machine.
#
#     bench/ratio.sh ROW...     BUILD=dir (default build-bench)  ROUNDS=n (default 21)
#
# Rows:
#   rescan        velmora /R on 1,000 WADs against floor_reader
#   rescan-10k    velmora /R with 10,000 files on disk (1,000 analysed) against the floor
#                 capped at the first 1,000 WADs in name order
#   rescan-100k   the same with 100,000 files
#   start         velmora without /R (catalogue present, nothing changed) against
#                 floor_reader --start, at 1,000 WADs
#   start-10k     the same with 10,000 files on disk
#   start-100k    the same with 100,000 files
#   ROW-pass      (ROW one of the four above at 10,000 and 100,000 files) the same against
#                 a floor that, once it has its 1,000 WADs, looks up no entry whose kind
#                 the listing gives, as velmora's scan passes the files over then
#   idle          the window (Xvfb) and the terminal (tmux) idle for 10 s: wake-ups, CPU
#   redraw        a full page redraw (Page Up/Down) against the redraw floors
#   all           every row
#
# The collections are made once under $BUILD/ratio (1,000 WADs; 10,000 and 100,000 files)
# and kept for the next run; the largest takes about a gigabyte.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$top/build-bench"}
rounds=${ROUNDS:-21}
out="$build/ratio"
[ $# -gt 0 ] || set -- all
[ "$1" = all ] && set -- rescan rescan-10k rescan-100k start start-10k start-100k \
    rescan-10k-pass rescan-100k-pass start-10k-pass start-100k-pass idle redraw

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora make_collection floor_reader interleave \
    velmora_bench make_demo_collection >/dev/null
mkdir -p "$out"
velmora="$build/velmora"
floor="$build/bench/floor_reader"
interleave="$build/bench/interleave"
printf 'key ENTER\n' >"$out/enter.script"

# The collection of that many files, made once; a player's directories were written long
# before the launcher runs, and the drives keep a directory's names only once it has
# stood unchanged for two seconds.
collection() { # files
    dir="$out/collection-$1"
    if [ ! -f "$dir/files.txt" ]; then
        "$build/bench/make_collection" "$dir" "$1" >&2
        sleep 3
    fi
    echo "$dir"
}

# Runs velmora in the collection's start directory against the floor, in turn. The floor
# of a rescan writes its own catalogue; that of a start reads velmora's.
compare() { # label, files, velmora's argument (/R or none), floor options...
    label=$1
    dir=$(collection "$2")
    arguments=$3
    shift 3
    catalogue="$out/floor.dsc"
    [ -z "$arguments" ] && catalogue="$dir/c/WADS.DSC"
    (
        cd "$dir/c"
        export VELMORA_DISPLAY=headless VELMORA_INPUT="$out/enter.script" \
            VELMORA_DRIVES="C=$dir/c;D=$dir/d" XDG_STATE_HOME="$out/state"
        # The catalogue a start without a rescan reads.
        "$velmora" /R >/dev/null
        # shellcheck disable=SC2086
        "$interleave" "$rounds" 3 "$label" -- "$velmora" $arguments -- "$floor" "$@" \
            "$catalogue" "$dir/c/WADS" "$dir/d/MEGAWADS"
    )
}

redraw() {
    "$build/bench/velmora_bench" --benchmark_filter='Redraw' \
        --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /_median"$/ { gsub(/"/, "", $1); median[$1] = $3 }
            END {
                page = median["BM_PageRedraw_median"]
                by_char = median["BM_RedrawFloor/by_text:0/look:0_median"]
                by_text = median["BM_RedrawFloor/by_text:1/look:0_median"]
                looked = median["BM_RedrawFloor/by_text:0/look:1_median"]
                printf "redraw: %.2f us; ratio %.2f to the floor of one call a character " \
                       "(%.2f us), %.2f to one call a text (%.2f us), %.2f to one call a " \
                       "character and one listing of the directory (%.2f us); %d repetitions\n",
                       page, page / by_char, by_char, page / by_text, by_text, page / looked,
                       looked, rounds
            }' rounds="$rounds"
}

for row in "$@"; do
    case $row in
    rescan) compare "rescan, 1,000 WADs" 1000 /R ;;
    rescan-10k) compare "rescan, 10,000 files" 10000 /R --name-order ;;
    rescan-100k) compare "rescan, 100,000 files" 100000 /R --name-order ;;
    start) compare "start, 1,000 WADs" 1000 "" --start ;;
    start-10k) compare "start, 10,000 files" 10000 "" --start --name-order ;;
    start-100k) compare "start, 100,000 files" 100000 "" --start --name-order ;;
    rescan-10k-pass) compare "rescan, 10,000 files, floor passing over" 10000 /R \
        --name-order --pass-over ;;
    rescan-100k-pass) compare "rescan, 100,000 files, floor passing over" 100000 /R \
        --name-order --pass-over ;;
    start-10k-pass) compare "start, 10,000 files, floor passing over" 10000 "" --start \
        --name-order --pass-over ;;
    start-100k-pass) compare "start, 100,000 files, floor passing over" 100000 "" --start \
        --name-order --pass-over ;;
    idle) BUILD="$build" "$top/bench/idle_cpu.sh" 10 ;;
    redraw) redraw ;;
    *)
        echo "ratio.sh: unknown row $row" >&2
        exit 2
        ;;
    esac
done
