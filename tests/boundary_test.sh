#!/bin/sh
# The boundary check against small source trees: each case one file with one line (an
# include or a call) and whether the check must let it through.
set -eu
check="$(cd "$(dirname "$0")/.." && pwd)/tools/check_boundary.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
# part|file name|include line|expected (pass or fail)
while IFS='|' read -r part name line expected; do
    rm -rf "$tree/src"
    mkdir -p "$tree/src/$part"
    printf '%s\n#include <cstdint>\n' "$line" > "$tree/src/$part/$name"
    if "$check" "$tree/src" >/dev/null 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $part/$name with '$line': $got, expected $expected"
        failures=$((failures + 1))
    fi
done <<'CASES'
driver|startup.cpp|#include "platform/platform.h"|pass
screen|page.cpp|#include "run/program_state.h"|pass
launch|files.h|#include <string_view>|pass
platform|host.cpp|#include <unistd.h>|pass
driver|startup.cpp|#include <unistd.h>|fail
config|reader.cpp|#include <sys/stat.h>|fail
screen|page.cpp|#include <SDL2/SDL.h>|fail
screen|page.cpp|  #  include <curses.h>|fail
catalogue|pictures.cpp|#include <png.h>|fail
catalogue|packed.cpp|#include <zlib.h>|fail
launch|files.cpp|#include "platform/sdl_display.h"|fail
launch|files.cpp|#include "platform/../platform/platform.h"|fail
catalogue|scan.cpp|#include <filesystem>|fail
driver|start.cpp|#include <cstdlib>|fail
run|state.cpp|#include <unistd.h>|fail
commands|sort.cpp|#include <filesystem>|fail
driver|start.cpp|    std::FILE* log = std::fopen(name, "w");|fail
config|reader.cpp|    freopen(name, "r", stdin);|fail
catalogue|scan.cpp|    std::remove(path);|fail
launch|files.cpp|    if (::rename(from, to) != 0) return;|fail
launch|files.cpp|    auto* spare = std::tmpfile();|fail
catalogue|list.cpp|    popen(command, "r");|fail
screen|page.cpp|    std::printf("%d", cells);|fail
screen|page.cpp|    fprintf(stderr, "x");|fail
driver|fatal.cpp|    std::puts(message);|fail
driver|fatal.cpp|    std::fflush(stdout);|fail
screen|page.cpp|    std::snprintf(cells, sizeof cells, "%d", count);|pass
catalogue|list.cpp|    names.remove(name); entry->rename(to); page::remove(row);|pass
launch|files.cpp|    // fopen(name) is the platform's, never the core's|pass
driver|fatal.cpp|    show("printf(stderr)");|pass
platform|host.cpp|    std::FILE* f = std::fopen(name, "r");|pass
CASES
if "$check" >/dev/null; then :; else
    echo "FAILED: the repository's own sources do not pass the check"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "boundary check: every case as expected"
