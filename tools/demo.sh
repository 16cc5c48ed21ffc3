#!/bin/sh
# Builds velmora, writes the demo collection and runs the launcher on it: on the screen
# there is (a window on a desktop, else this terminal), or, with neither, on the headless
# machine with a short script.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora make_demo_collection >/dev/null
demo="$top/demo"
rm -rf "$demo"
"$build/make_demo_collection" "$demo/c"
cd "$demo/c"
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { [ -t 0 ] && [ -t 1 ]; }; then
    echo "The page opens now: Enter starts the game with what it shows, F1 lists the keys,"
    echo "Escape ends without launch files."
    VELMORA_DRIVES="C=$demo/c" "$build/velmora" || status=$?
    echo
    echo "velmora ended with exit code $status"
    [ "$status" -eq 0 ] || exit "$status"
    for file in START.BAT START.OPT; do
        echo "---- $file"
        tr -d '\r' <"$file"
    done
    exit 0
fi
cat >"$demo/input.script" <<SCRIPT
# Looks at the page, then starts the game with what it shows.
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
