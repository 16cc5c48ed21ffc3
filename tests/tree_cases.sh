# Shared by the tests of the source checks: runs a check against small source trees, one
# a case. Each line of standard input is "file|line|expected": the file (below src) holds
# the line and an include of <cstdint>, and the check must pass or fail on it. Then the
# repository's own sources must pass. Sets failures to the number of cases that did not.
run_tree_cases() {
    check=$1
    tree=$(mktemp -d)
    failures=0
    while IFS='|' read -r file line expected; do
        rm -rf "$tree/src"
        mkdir -p "$tree/src/$(dirname "$file")"
        printf '%s\n#include <cstdint>\n' "$line" > "$tree/src/$file"
        if "$check" "$tree/src" >/dev/null 2>&1; then got=pass; else got=fail; fi
        if [ "$got" != "$expected" ]; then
            echo "FAILED: $file with '$line': $got, expected $expected"
            failures=$((failures + 1))
        fi
    done
    rm -rf "$tree"
    if "$check" >/dev/null; then :; else
        echo "FAILED: the repository's own sources do not pass the check"
        failures=$((failures + 1))
    fi
}
