#!/usr/bin/env bash
# Builds the Debian package: a release build with Debian's hardening flags,
# the manual's pictures taken of the real window, and CPack's .deb with its
# dependencies found by dpkg-shlibdeps. Prints the package's path; lintian
# checks it where installed.
#
#   scripts/package.sh [BUILD_DIR]      (default: build-package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh"

# What Debian builds its own packages with: fortified, read-only relocations, bound now.
export CFLAGS="$(dpkg-buildflags --get CFLAGS)" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null || cmake --build "$build" -j1
# A package's manual shows the window as it is: without its pictures, no package.
cmake --build "$build" --target manual_screenshots >/dev/null

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
if command -v lintian >/dev/null 2>&1; then
    lintian --tag-display-limit 0 "$deb" >&2 || true
fi
echo "$deb"
