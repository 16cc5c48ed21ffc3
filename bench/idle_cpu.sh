#!/bin/sh
# How much of one core velmora takes while its page waits for input, on each screen: the
# window (under Xvfb) and the terminal (under tmux). The headless machine never waits (its
# runs are exact and end with their script), so it has no figure here.
#
#     bench/idle_cpu.sh [SECONDS]
#
# Each screen is measured over SECONDS (default 10) after a second to settle, from the
# process's user and system time in /proc.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build="$top/build-bench"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmora make_demo_collection >/dev/null
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    tmux -S "$work/tmux.sock" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$build/make_demo_collection" "$work/c" >/dev/null
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Prints the share of one core the process took over the measured time.
measure() {
    sleep 1
    before=$(cpu_ticks "$1")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    awk -v used=$((after - before)) -v total=$((seconds * ticks_per_second)) \
        'BEGIN { printf "%.2f%% of one core\n", 100 * used / total }'
}

velmora_settings="VELMORA_DRIVES=C=$work/c"

# The window, with the pointer resting on it.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
display=":$(cat "$work/display")"
(cd "$work/c" && env DISPLAY="$display" VELMORA_DISPLAY=sdl $velmora_settings \
    "$build/velmora" >/dev/null 2>&1) &
sleep 0.5
window=$(DISPLAY="$display" xdotool search --sync --name '^Velmora2$' | head -n 1)
DISPLAY="$display" xdotool mousemove --window "$window" 300 200
window_pid=$(pgrep -n -f "^$build/velmora$")
printf 'window:   '
measure "$window_pid"
kill "$window_pid"

# The terminal, 100 by 40, mouse reports on.
tmux -S "$work/tmux.sock" -f /dev/null new-session -d -x 100 -y 40 \
    "cd '$work/c' && exec env TERM=tmux-256color LANG=C.UTF-8 VELMORA_DISPLAY=terminal $velmora_settings '$build/velmora'"
sleep 0.5
terminal_pid=$(tmux -S "$work/tmux.sock" display-message -p '#{pane_pid}')
printf 'terminal: '
measure "$terminal_pid"
