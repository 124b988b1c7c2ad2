#!/usr/bin/env bash
# Takes the manual's pictures of the real program: a virtual display, demo
# data, the window driven by keys and clicks as a user drives it, and each
# window as it shows then. Fails when a picture cannot be made; skipped (77)
# where Xvfb, xdotool, ImageMagick's import or pdftoppm is missing.
#
#   screenshots.sh QUILLMARK DEMO_DATA EXPORT OUTPUT_DIR
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 QUILLMARK DEMO_DATA EXPORT OUTPUT_DIR" >&2; exit 2; }
quillmark=$1 demo_data=$2 exporter=$3 out=$4
for tool in Xvfb xdotool import identify pdftoppm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: skipped"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }

# A display of our own, whichever number is free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
# The pictures show the program in English (United States).
# (Qt reads LANG itself; the C library needs no such locale for it.)
unset LC_ALL LC_MESSAGES LC_NUMERIC LC_TIME LC_MONETARY LANGUAGE
export LANG=en_US.UTF-8 LC_CTYPE=C.UTF-8
mkdir -p "$out"

# Waits for a shown window whose name matches, and prints its id.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}
# Waits until window $1 is named $2 (a pattern).
named() {
    for _ in $(seq 100); do
        [[ "$(xdotool getwindowname "$1" 2>/dev/null)" =~ $2 ]] && return 0
        sleep 0.1
    done
    fail "window $1 never showed \"$2\" (it shows \"$(xdotool getwindowname "$1" 2>/dev/null)\")"
}
# Window $1 as picture $2, after it has painted.
shoot() {
    sleep 0.7
    import -window "$1" "$out/$2" || fail "could not take $2"
    [ "$(identify -format '%k' "$out/$2")" -gt 16 ] || fail "$2 is blank"
    echo "$2"
}
# Clicks at ($2, $3) in window $1, $4 times.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 120 1
}
press() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    shift
    xdotool key --delay 80 "$@"
}

# The first start, where no folder was opened before.
"$quillmark" --open >"$work/first.log" 2>&1 &
first=$!
pids+=($first)
question=$(window '^Quillmark$')
[ -n "$question" ] || fail "the first start asked nothing"
shoot "$question" first-start.png
press "$question" Escape
timeout 10 tail --pid="$first" -f /dev/null || fail "Cancel did not end the first start"

# The window on demo data, as the desktop's menu opens it.
"$demo_data" "$work/Sales" --opportunities 60 --customers 20 --seed 3 >/dev/null
"$quillmark" --open "$work/Sales" >"$work/quillmark.log" 2>&1 &
pids+=($!)
main=$(window '^Quillmark v')
[ -n "$main" ] || fail "the main window did not show"
shoot "$main" window.png

# The pipeline chart of the whole list.
press "$main" ctrl+g
chart=$(window '^Pipeline Chart$')
[ -n "$chart" ] || fail "the pipeline chart did not show"
shoot "$chart" chart.png
press "$chart" Escape

# An opportunity in the editor: a double click on the first row.
click "$main" 100 195 2
named "$main" '^Sales Opportunity - Edit$'
shoot "$main" editor.png

# Its history, after one more change: the comment, typed and saved.
press "$main" Tab Tab Tab Tab Tab Tab Tab ctrl+a
xdotool type --delay 40 "Demo given, sending the offer"
press "$main" alt+r
named "$main" '^Quillmark v'
press "$main" Return           # the list is back on the row saved
named "$main" '^Sales Opportunity - Edit$'
press "$main" ctrl+h
history=$(window '^Opportunity History$')
[ -n "$history" ] || fail "the History view did not show"
shoot "$history" history.png
press "$history" Escape
press "$main" Escape
named "$main" '^Quillmark v'

# The list filtered: every date, one sales status.
click "$main" 520 93          # the date option "All"
click "$main" 618 133         # Sales Status
sleep 0.5
xdotool key --delay 120 Down Down Return
shoot "$main" filters.png

# Print Preview, from the File menu by its access keys.
press "$main" alt+f v
preview=$(window '^Print Preview$')
[ -n "$preview" ] || fail "Print Preview did not show"
shoot "$preview" preview.png
press "$preview" Escape


# The printed report, as the exporter writes it to PDF.
"$exporter" "$work/Sales" --all --sort Date --format pdf --output "$work/report.pdf"
pdftoppm -png -r 70 -f 1 -l 1 -singlefile "$work/report.pdf" "$out/report"
[ -s "$out/report.png" ] || fail "no picture of the printed report"
echo report.png
