#!/bin/sh
# Installs the Debian packages that building, the demo and the tests need, when missing.
set -eu
packages="cmake g++ make libgtest-dev clang-format util-linux binutils dosbox chocolate-doom crispy-doom dsda-doom freedoom freedm deutex clang libclang-rt-14-dev libbenchmark-dev valgrind hyperfine libsdl2-dev libncurses-dev libpng-dev zlib1g-dev console-setup-linux unifont xvfb xdotool x11-utils tmux screen strace desktop-file-utils appstream"
missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
