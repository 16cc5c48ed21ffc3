#!/bin/sh
# Builds velmora, writes the demo collection and runs the launcher on it: on the screen
# there is (a window on a desktop, else this terminal), or, with neither, on the headless
# machine with a short script.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora velmora-play make_demo_collection >/dev/null
demo="$top/demo"
rm -rf "$demo"
"$build/make_demo_collection" "$demo/c"
cd "$demo/c"
status=0

# What to do with the launch files once Enter has written them.
how_to_play() {
    echo "----"
    echo "START.BAT and START.OPT are in $demo/c, the demo's drive C:. START.BAT starts DOOM2"
    echo "there with the WADs and options of the page. To play them on this machine, run the"
    echo "page through velmora-play, which starts the game when Enter has written them: with"
    echo "Freedoom and chocolate-doom (sudo apt install chocolate-doom freedoom),"
    echo "    cd $demo/c && $build/velmora-play"
    echo "or, with your own DOS game in DOSBox, with --runner=dosbox (see the README)."
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { [ -t 0 ] && [ -t 1 ]; }; then
    echo "The page opens now. Enter writes START.BAT and START.OPT, the launch files that start"
    echo "the game with what the page shows, and ends; F1 lists the keys, Escape ends without"
    echo "launch files."
    VELMORA_DRIVES="C=$demo/c" "$build/velmora" || status=$?
    echo
    echo "velmora ended with exit code $status"
    [ "$status" -eq 0 ] || exit "$status"
    for file in START.BAT START.OPT; do
        echo "---- $file"
        tr -d '\r' <"$file"
    done
    how_to_play
    exit 0
fi
echo "No screen here: the headless machine looks at the page and presses Enter, which writes"
echo "START.BAT and START.OPT, the launch files that start the game with what the page shows."
cat >"$demo/input.script" <<SCRIPT
# Looks at the page, then writes the launch files for what it shows.
snap $demo/page-first.txt
key ENTER
SCRIPT
VELMORA_DISPLAY=headless VELMORA_DRIVES="C=$demo/c" VELMORA_INPUT="$demo/input.script" \
    VELMORA_SCREEN="$demo/page.txt" "$build/velmora" || status=$?
echo
echo "velmora ended with exit code $status"
for file in WADS.DSC START.BAT START.OPT; do
    echo "---- $file"
    tr -d '\r' <"$file"
done
echo "---- the page (also in $demo/page.txt)"
head -n 30 "$demo/page.txt"
how_to_play
