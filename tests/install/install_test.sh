#!/bin/sh
# Installs the kit into a temporary prefix, moves the installed tree elsewhere (both packages must
# be relocatable), builds a small game outside the source tree against it once with
# find_package(Kiv) and once with pkg-config, and checks that both play the example song exactly as
# `kivrender --trace` does. Also: every installed program answers --version with the one version,
# and every manual page shows its usage.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION
set -eu
src=$1 build=$2 version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/ovi-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/prefix"
prefix=$work/prefix

for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    line=$("$program" --version) || fail "$name --version failed"
    [ "$line" = "$name (ovikit) $version" ] || fail "$name --version printed '$line'"
    page=$prefix/share/man/man1/$name.1.gz
    [ -f "$page" ] || fail "no manual page for $name"
    MANWIDTH=100 man -l "$page" 2>/dev/null | grep -qi "usage" || fail "the page of $name shows no usage"
done

music=$prefix/share/ovi/music
frames=300
expected=$("$prefix/bin/kivrender" --trace --frames $frames --bank "$music/demo.bank" \
    --samples "$music/demo.samples" --effects "$music/demo.fx" "$music/demo.song" |
    python3 -c 'import sys
h = 14695981039346656037
for b in sys.stdin.buffer.read():
    h = ((h ^ b) * 1099511628211) % (1 << 64)
print("%016x" % h)')

cmake -S "$src/tests/install/game" -B "$work/game-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/game-cmake" >/dev/null
got=$("$work/game-cmake/game" "$music/demo.song" "$music/demo.fx" "$music/demo.bank" "$music/demo.samples" $frames)
[ "$got" = "$expected" ] || fail "the find_package game printed $got, kivrender's trace gives $expected"

flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs kiv) || fail "pkg-config knows no kiv"
c++ -std=c++20 -o "$work/game-pc" "$src/tests/install/game/game.cpp" $flags
got=$("$work/game-pc" "$music/demo.song" "$music/demo.fx" "$music/demo.bank" "$music/demo.samples" $frames)
[ "$got" = "$expected" ] || fail "the pkg-config game printed $got, kivrender's trace gives $expected"
echo "install_test: both games play the example song as kivrender does ($expected)"
