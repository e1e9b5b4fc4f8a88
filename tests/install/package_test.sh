#!/bin/sh
# Builds the Debian package from the build folder, checks what it holds and what lintian says of it,
# then installs it into a scratch dpkg root and removes it again, which must leave no file behind.
#   package_test.sh BUILD_DIR OUT_DIR
set -eu
build=$1 out=$2
fail() { echo "package_test: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$out"/*.deb)

dpkg-deb --info "$deb" >"$out/info"
grep -q "^ Package: ovikit" "$out/info" || fail "the package has another name"
# The dependencies come from dpkg-shlibdeps, so the libraries the programs link are named.
grep "^ Depends:" "$out/info" | grep -q "libc6" || fail "no dependencies found by dpkg-shlibdeps"
grep "^ Depends:" "$out/info" | grep -q "libxm4" || fail "the editor's Motif library is not a dependency"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$out/contents"
for file in /usr/bin/tavoeditor /usr/bin/tavodump /usr/bin/kivrender /usr/bin/krimpa \
    /usr/share/man/man1/tavoeditor.1.gz /usr/share/man/man1/kivasm.1.gz \
    /usr/share/applications/tavoeditor.desktop /usr/share/mime/packages/ovi-tavo.xml \
    /usr/lib/pkgconfig/kiv.pc /usr/lib/cmake/Kiv/KivConfig.cmake /usr/lib/libkiv.a /usr/include/ovi/kiv.h \
    /etc/X11/app-defaults/tavoeditor /usr/share/ovi/scene/scene.tavo /usr/share/doc/ovikit/copyright; do
    grep -qx "$file" "$out/contents" || fail "the package lacks $file"
done

# Errors fail the test; warnings and notes are shown for whoever reads the log.
lintian --tag-display-limit 0 "$deb" >"$out/lintian" 2>&1 || true
cat "$out/lintian"
if grep -q "^E:" "$out/lintian"; then
    fail "lintian reports errors"
fi

# A scratch dpkg database: the package installs and purges cleanly without touching this system.
root=$out/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null \
    -i "$deb" >"$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log" >&2; fail "dpkg cannot install the package"; }
[ -x "$root/usr/bin/tavoeditor" ] || fail "the installed package has no editor"
dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null -P ovikit >>"$out/dpkg.log" 2>&1 ||
    { cat "$out/dpkg.log" >&2; fail "dpkg cannot remove the package"; }
left=$(find "$root" -type f ! -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || fail "files left after removal: $left"
echo "package_test: $(basename "$deb") builds, passes lintian, installs and removes cleanly"
