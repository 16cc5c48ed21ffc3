#!/bin/sh
# The boundary check against small source trees: each case one file with one line (an
# include or a call) and whether the check must let it through (tree_cases.sh).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/tests/tree_cases.sh"
# file|line|expected (pass or fail)
run_tree_cases "$top/tools/check_boundary.sh" <<'CASES'
driver/startup.cpp|#include "platform/platform.h"|pass
screen/page.cpp|#include "run/program_state.h"|pass
launch/files.h|#include <string_view>|pass
platform/host.cpp|#include <unistd.h>|pass
driver/startup.cpp|#include <unistd.h>|fail
config/reader.cpp|#include <sys/stat.h>|fail
screen/page.cpp|#include <SDL2/SDL.h>|fail
screen/page.cpp|  #  include <curses.h>|fail
catalogue/pictures.cpp|#include <png.h>|fail
catalogue/packed.cpp|#include <zlib.h>|fail
launch/files.cpp|#include "platform/sdl_display.h"|fail
launch/files.cpp|#include "platform/../platform/platform.h"|fail
catalogue/scan.cpp|#include <filesystem>|fail
driver/start.cpp|#include <cstdlib>|fail
run/state.cpp|#include <unistd.h>|fail
commands/sort.cpp|#include <filesystem>|fail
driver/start.cpp|    std::FILE* log = std::fopen(name, "w");|fail
config/reader.cpp|    freopen(name, "r", stdin);|fail
catalogue/scan.cpp|    std::remove(path);|fail
launch/files.cpp|    if (::rename(from, to) != 0) return;|fail
launch/files.cpp|    auto* spare = std::tmpfile();|fail
catalogue/list.cpp|    popen(command, "r");|fail
screen/page.cpp|    std::printf("%d", cells);|fail
screen/page.cpp|    fprintf(stderr, "x");|fail
driver/fatal.cpp|    std::puts(message);|fail
driver/fatal.cpp|    std::fflush(stdout);|fail
screen/page.cpp|    std::snprintf(cells, sizeof cells, "%d", count);|pass
catalogue/list.cpp|    names.remove(name); entry->rename(to); page::remove(row);|pass
launch/files.cpp|    // fopen(name) is the platform's, never the core's|pass
driver/fatal.cpp|    show("printf(stderr)");|pass
platform/host.cpp|    std::FILE* f = std::fopen(name, "r");|pass
CASES
[ "$failures" -eq 0 ] || exit 1
echo "boundary check: every case as expected"
