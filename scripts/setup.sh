#!/usr/bin/env bash
# Installs the Debian packages Quillmark needs to build, test and run.
# Quiet and quick when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    ccache # the test command's builds reuse what an earlier build compiled, from any clone
    qt6-base-dev
    qt6-charts-dev      # the pipeline chart
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n # translations: lupdate, lrelease, and Qt's own German and French
    libsqlite3-dev libxlsxwriter-dev
    libminizip-dev # reads the workbooks (.xlsx, .ods) an import is given
    libpq-dev  # record files on a PostgreSQL server
    postgresql # the throwaway server the tests and the demo start (scripts/pg-test-server.sh)
    poppler-utils unzip # the tests read printed PDFs and written workbooks back
    xdg-utils           # finds the desktop's program for spreadsheets
    help2man man-db groff-base # the manual pages: made from --help, checked as man renders them
    appstream # validates the metainfo a software centre reads
    imagemagick # takes the manual's pictures of the window (with xvfb and xdotool)
    dpkg-dev lintian # the Debian package: dpkg-shlibdeps finds its dependencies, lintian checks it
    e2fsprogs # chattr: the tests make files unwritable even for root
    bindfs # the tests put a data folder on a user-space (FUSE) file system
    iproute2 # the benchmarks' slow link: a network namespace, a veth pair, tc for its rate
    # the accessibility tests: a virtual display, a private session bus, the
    # accessibility bus, the reader's side of AT-SPI, and keys and focus
    # without a window manager
    xvfb dbus at-spi2-core python3-pyatspi xdotool
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# The postgresql package makes and starts a cluster of its own, which nothing
# here uses (the tests start their own servers). Without an init system (a
# container) starting it may fail, so it is not made there at all.
if [[ " ${missing[*]} " == *" postgresql "* ]] && [ ! -d /run/systemd/system ] &&
    [ ! -e /etc/postgresql-common/createcluster.conf ]; then
    $sudo mkdir -p /etc/postgresql-common
    echo "create_main_cluster = false" | $sudo tee /etc/postgresql-common/createcluster.conf >/dev/null
fi
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
