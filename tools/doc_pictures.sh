#!/bin/sh
# Draws the pictures of the page that the README shows (doc/page-first.png and
# doc/page-help.png) on the headless machine, from the demo collection.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora make_demo_collection >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make_demo_collection" "$work/c" >/dev/null
cat >"$work/input.script" <<SCRIPT
snap $top/doc/page-first.png
key F1
snap $top/doc/page-help.png
key SPACE
key ESC
SCRIPT
cd "$work/c"
VELMORA_DISPLAY=headless VELMORA_DRIVES="C=$work/c" VELMORA_INPUT="$work/input.script" \
    "$build/velmora" >/dev/null 2>&1 || true
ls -l "$top/doc/page-first.png" "$top/doc/page-help.png"
