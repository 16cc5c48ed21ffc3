#!/bin/sh
# The program's core sees the machine only through platform/platform.h. Fails, naming each
# line, when a file of the core includes anything else of the platform, a host header
# (POSIX, SDL, curses, libpng, zlib: every header with a ".h" or a "/" in its name), or a
# standard header that reaches the host's files, processes or signals, or a call of <cstdio>
# that does (opening, removing or renaming a host file, a pipe, printing to the host's streams).
#   check_boundary.sh [SOURCE_DIR]     (default: the src of this repository)
set -eu
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
core="run catalogue config launch screen commands driver"
host_std='filesystem|fstream|iostream|istream|ostream|thread|csignal|ctime|chrono|cstdlib|future|mutex|random'
stdio_call='(f|fr|tmp|p)open|tmpfile|tmpnam|remove|rename|pclose|v?f?printf|puts|fputs|f?putc|putchar|perror|fwrite|fread|fflush|fclose|fgetc|getc|getchar|fgets|v?f?scanf|setv?buf'
stdio_name='stdin|stdout|stderr|FILE'
found=0
for part in $core; do
    [ -d "$src/$part" ] || continue
    for file in $(find "$src/$part" -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
        bad=$(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" | grep -v -E \
            -e '#[[:space:]]*include[[:space:]]*"(run|catalogue|config|launch|screen|commands|driver)/[A-Za-z0-9_]+\.h"' \
            -e '#[[:space:]]*include[[:space:]]*"platform/platform\.h"' \
            -e '#[[:space:]]*include[[:space:]]*<[a-z_]+>' || true)
        std=$(grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($host_std)>" "$file" || true)
        # Comments and string literals dropped, so that only code is read.
        calls=$(sed -E -e 's://.*$::' -e 's/"([^"\\]|\\.)*"/""/g' "$file" | grep -n -E \
            -e "(^|[^A-Za-z0-9_.>:])((std)?::)?($stdio_call)[[:space:]]*\\(" \
            -e "(^|[^A-Za-z0-9_.>:])((std)?::)?($stdio_name)([^A-Za-z0-9_]|\$)" || true)
        for line in "$bad" "$std" "$calls"; do
            [ -n "$line" ] || continue
            echo "$line" | sed "s|^|${file#"$src"/}:|"
            found=1
        done
    done
done
if [ "$found" -ne 0 ]; then
    echo "check_boundary: the lines above reach past platform/platform.h" >&2
    exit 1
fi
echo "check_boundary: the core includes only its own headers, platform/platform.h and the standard library"
