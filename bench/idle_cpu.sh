#!/bin/sh
# What velmora costs while its page waits for input, on each screen: the window (under
# Xvfb) and the terminal (under tmux). The headless machine never waits (its runs are
# exact and end with their script), so it has no figure here.
#
#     bench/idle_cpu.sh [SECONDS]      BUILD=dir (default build-bench)
#
# Each screen is measured over SECONDS (default 10) after a second to settle, over all
# the process's threads: the wake-ups (context switches, voluntary and not, from
# /proc/PID/task/*/status) and the CPU time (/proc/PID/task/*/schedstat, in nanoseconds).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build=${BUILD:-"$top/build-bench"}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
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

# Wake-ups and CPU nanoseconds of all the threads of a process so far.
usage() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches:/ { switches += $2 } END { printf "%d ", switches }'
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d\n", ns }'
}

measure() { # name, pid
    sleep 1
    before=$(usage "$2")
    sleep "$seconds"
    after=$(usage "$2")
    echo "$before $after" | awk -v name="$1" -v seconds="$seconds" '{
        printf "%s idle %d s: %d wake-ups, %.2f ms CPU\n", name, seconds, $3 - $1,
               ($4 - $2) / 1e6 }'
}

velmora_settings="VELMORA_DRIVES=C=$work/c XDG_STATE_HOME=$work/state"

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
measure "window (Xvfb)" "$window_pid"
kill "$window_pid"

# The terminal, 100 by 40, mouse reports on.
tmux -S "$work/tmux.sock" -f /dev/null new-session -d -x 100 -y 40 \
    "cd '$work/c' && exec env TERM=tmux-256color LANG=C.UTF-8 VELMORA_DISPLAY=terminal $velmora_settings '$build/velmora'"
sleep 0.5
terminal_pid=$(tmux -S "$work/tmux.sock" display-message -p '#{pane_pid}')
measure "terminal (tmux)" "$terminal_pid"
