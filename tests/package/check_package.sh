#!/bin/sh
# Builds the Debian package from this build with CPack, lists its contents
# and dependencies, checks that the desktop's files are in place and that
# lintian finds no error. Skipped (77) where dpkg-deb or dpkg-shlibdeps is
# missing. Usage: check_package.sh BUILD_DIR
build=$1
for tool in dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { cat "$out/cpack.log"; echo "no .deb made"; exit 1; }
echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Section
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$out/files"
cat "$out/files"

status=0
for file in /usr/bin/quillmark /usr/bin/quillmark-export /usr/bin/quillmark-phonebook \
    /usr/bin/quillmark-server /usr/bin/quillmark-import /usr/share/quillmark/quillmark-server-roles.sql \
    /usr/share/applications/com.kalven.Quillmark.desktop \
    /usr/share/icons/hicolor/scalable/apps/com.kalven.Quillmark.svg \
    /usr/share/metainfo/com.kalven.Quillmark.metainfo.xml \
    /usr/share/man/man1/quillmark.1.gz /usr/share/man/man1/quillmark-export.1.gz \
    /usr/share/man/man1/quillmark-phonebook.1.gz /usr/share/man/man1/quillmark-server.1.gz \
    /usr/share/man/man1/quillmark-import.1.gz \
    /usr/share/doc/quillmark/manual/index.html /usr/share/doc/quillmark/copyright \
    /usr/share/doc/quillmark/changelog.Debian.gz; do
    grep -qx "$file" "$out/files" || { echo "missing: $file"; status=1; }
done
# The manual's pictures, where this build has taken them.
for picture in "$build"/doc/manual/images/*.png; do
    [ -e "$picture" ] || continue
    file=/usr/share/doc/quillmark/manual/images/$(basename "$picture")
    grep -qx "$file" "$out/files" || { echo "missing: $file"; status=1; }
done
# Translations, where this build makes them.
for qm in "$build"/translations/*.qm; do
    [ -e "$qm" ] || continue
    file=/usr/share/quillmark/translations/$(basename "$qm")
    grep -qx "$file" "$out/files" || { echo "missing: $file"; status=1; }
done
# Dependencies as dpkg-shlibdeps found them from the binaries.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6charts6 \
    libsqlite3-0 libxlsxwriter libpq5; do
    echo "$depends" | grep -q "$library" || { echo "no dependency on $library"; status=1; }
done

if command -v lintian >/dev/null 2>&1; then
    echo "== lintian"
    lintian --tag-display-limit 0 "$deb" >"$out/lintian" 2>&1
    cat "$out/lintian"
    if grep -q '^E: ' "$out/lintian"; then
        echo "lintian reports errors"; status=1
    fi
else
    echo "lintian is missing: not run"
fi
exit $status
