#!/bin/sh
# Takes the manual's pictures afresh with its own script, then checks that
# every picture the manual shows was made. 77 (skipped) comes from the script
# where Xvfb or ImageMagick is missing.
# Usage: check_manual.sh MANUAL_DIR SCREENSHOTS_SCRIPT QUILLMARK DEMO_DATA EXPORT
manual=$1
shift
rm -rf "$manual/images.new"
bash "$1" "$2" "$3" "$4" "$manual/images.new" || exit $?
rm -rf "$manual/images" && mv "$manual/images.new" "$manual/images"
status=0
pictures=$(grep -o 'src="images/[^"]*"' "$manual/index.html" | sed 's/src="images\///; s/"$//')
[ -n "$pictures" ] || { echo "the manual shows no pictures"; exit 1; }
for picture in $pictures; do
    [ -s "$manual/images/$picture" ] || { echo "missing: images/$picture"; status=1; }
done
# Every section the manual promises.
for section in start daily filters editor printing exporter server; do
    grep -q "<h2 id=\"$section\">" "$manual/index.html" || { echo "no section $section"; status=1; }
done
[ $status -eq 0 ] && echo "$(echo "$pictures" | wc -w) pictures made for the manual"
exit $status
