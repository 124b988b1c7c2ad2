#!/bin/sh
# Renders each manual page given as man does and fails on any warning, or on
# a page without its name line and the description written for it.
# Skipped (77) where man is missing.
command -v man >/dev/null 2>&1 || { echo "man is missing: skipped"; exit 77; }
[ $# -gt 0 ] || { echo "no manual pages given"; exit 1; }
status=0
for page in "$@"; do
    name=$(basename "$page" .1)
    if [ ! -s "$page" ]; then
        echo "$page: missing"; status=1; continue
    fi
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings"; status=1
    fi
    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | col -bx)
    for heading in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
        echo "$text" | grep -q "^$heading\$" || { echo "$page: no $heading section"; status=1; }
    done
    echo "$text" | grep -Eq "^ *$name +- " || { echo "$page: no name line for $name"; status=1; }
    echo "$text" | grep -q "What follows is the program's own --help" ||
        { echo "$page: the hand-written description is missing"; status=1; }
done
[ $status -eq 0 ] && echo "$# manual pages render without warnings"
exit $status
