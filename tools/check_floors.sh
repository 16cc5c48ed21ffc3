#!/bin/sh
# The directories of the source tree stand in floors: a file includes headers of its own
# directory and of directories on floors below it, never of its own floor or above, so the
# include graph between directories has no cycle. Fails, naming each line, on an include of
# a directory on the same floor or above, of a directory no floor names, or without one.
#   check_floors.sh [SOURCE_DIR]     (default: the src of this repository)
set -eu
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
# From the bottom floor up, one line a floor; the directories of a floor use none of each
# other's headers.
floors='
platform
platform/host platform/glyphs
platform/keys platform/pictures platform/dos
platform/screens
platform/start
run
catalogue config
launch screen
commands
driver play
'
floor_of() {
    echo "$floors" | awk -v dir="$1" 'NF { ++n; for (i = 1; i <= NF; ++i) if ($i == dir) { print n; exit } }'
}
problems=$(for file in $(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
    name=${file#"$src"/}
    dir=$(dirname "$name")
    own=$(floor_of "$dir")
    grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r line; do
        header=$(echo "$line" | sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/')
        target=$(dirname "$header")
        reason=
        if echo "$header" | grep -q -E '(^|/)\.\.?(/|$)'; then
            reason="a path through . or .."
        elif [ "$target" = "$dir" ]; then
            continue
        elif [ -z "$own" ]; then
            reason="$dir is on no floor"
        elif [ "$target" = . ]; then
            reason="no directory named"
        else
            below=$(floor_of "$target")
            if [ -z "$below" ]; then
                reason="$target is on no floor"
            elif [ "$below" -ge "$own" ]; then
                reason="$target is not below $dir"
            fi
        fi
        if [ -n "$reason" ]; then echo "$name:$line ($reason)"; fi
    done
done)
if [ -n "$problems" ]; then
    echo "$problems"
    echo "check_floors: the includes above reach a directory that is not below their own" >&2
    exit 1
fi
echo "check_floors: every directory includes only directories below it"
