#!/bin/sh
# The metainfo a software centre reads: valid for appstreamcli (no error, no
# warning), named by the desktop entry it launches, with a release for the
# version built. Skipped (77) where appstreamcli is missing.
# Usage: check_metainfo.sh METAINFO DESKTOP_ENTRY VERSION
command -v appstreamcli >/dev/null 2>&1 || { echo "appstreamcli is missing: skipped"; exit 77; }
metainfo=$1 entry=$2 version=$3
appstreamcli validate --no-net "$metainfo" || exit 1
id=$(basename "$metainfo" .metainfo.xml)
[ "$(basename "$entry")" = "$id.desktop" ] || { echo "the desktop entry $(basename "$entry") is not $id.desktop"; exit 1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "the id is not $id"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    { echo "it launches no $id.desktop"; exit 1; }
grep -q "^Icon=$id\$" "$entry" || { echo "the desktop entry's icon is not $id"; exit 1; }
grep -q "<release version=\"$version\"" "$metainfo" || { echo "no release $version"; exit 1; }
grep -q "<content_rating type=\"oars-1.1\"" "$metainfo" || { echo "no OARS content rating"; exit 1; }
grep -q "<screenshot type=\"default\">" "$metainfo" || { echo "no screenshot"; exit 1; }
echo "$id: valid"
