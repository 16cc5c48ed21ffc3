#!/bin/sh
# The floor check against small source trees: each case one file, one include line and
# whether the check must let it through (tree_cases.sh).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/tests/tree_cases.sh"
# file|line|expected (pass or fail)
run_tree_cases "$top/tools/check_floors.sh" <<'CASES'
run/program_state.h|#include "platform/platform.h"|pass
catalogue/wad_files.cpp|#include "run/program_state.h"|pass
catalogue/wad_files.cpp|#include "catalogue/wad_files.h"|pass
screen/page_drawing.cpp|#include "catalogue/wad_files.h"|pass
driver/main.cpp|#include "commands/auto_select.h"|pass
play/play_main.cpp|#include "launch/launch_lines.h"|pass
platform/dos/dos_files.cpp|#include "platform/host/quit_signals.h"|pass
platform/dos/dos_files.cpp|  #  include "platform/platform.h"|pass
platform/host/quit_signals.cpp|#include <unistd.h>|pass
catalogue/wad_files.cpp|#include "config/config_file.h"|fail
run/program_state.h|#include "catalogue/wad_files.h"|fail
screen/page_drawing.cpp|  #  include "commands/auto_select.h"|fail
play/play_main.cpp|#include "driver/startup.h"|fail
platform/host/quit_signals.cpp|#include "platform/dos/dos_names.h"|fail
platform/platform.h|#include "platform/screens/sdl_display.h"|fail
platform/dos/dos_files.cpp|#include "platform/dos/../start/start.h"|fail
lobby/hall.cpp|#include "run/program_state.h"|fail
catalogue/wad_files.cpp|#include "lobby/hall.h"|fail
catalogue/wad_files.cpp|#include "wad_files.h"|fail
CASES
[ "$failures" -eq 0 ] || exit 1
echo "floor check: every case as expected"
