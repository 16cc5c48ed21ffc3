#!/bin/sh
# The menu entry as `cmake --install` puts it in place: the desktop file, the AppStream
# metainfo and the icon, each where the desktop looks, valid to Debian's validators, and
# naming the program and the icon that are installed beside them.
#
#     desktop_entry_test.sh BUILD_DIR APP_ID
set -eu
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
failures=0
fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}
for file in "$desktop" "$metainfo" "$icon"; do
    [ -f "$file" ] || fail "$file is not installed"
done
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program is not installed in bin"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "Icon= does not name the icon $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
[ "$failures" -eq 0 ] || exit 1
echo "menu entry: installed and valid"
