#!/usr/bin/env bash
# Installs, from Debian 12's packages, what the build needs and the machine
# lacks. --gui adds what the console needs to show its window; --package what
# making the .deb needs (scripts/package.sh); --test adds what the tests, the
# fuzzers and the packaging check need; --screenshots what
# scripts/screenshots.sh needs. Safe to run again: when
# everything is there it installs nothing and prints nothing.
#
#   bash scripts/setup.sh [--gui] [--package] [--test] [--screenshots]
#
# As root it runs apt-get itself; as another user it goes through sudo when
# sudo is there. Without either it names the missing packages and the command
# to run as root, and stops with status 1. apt's own output goes to a log file
# that the invoking user can read, also when run through su or sudo.
set -euo pipefail

# The fonts belong to the build, since the start picture is drawn when it is
# built, and so every other list has them too: a proportional sans for menus,
# message boxes and the dialog (with only fonts-liberation the default
# sans-serif is Liberation Mono), and the metric equivalents of the form fonts,
# which the widget tests measure texts with. The remote by SMS wants the QR
# code library, the desktop's password store and Qt's SQLite driver (the
# station book). Qt's translations make Qt's own dialogs speak Italian;
# libpq's header lets the register end a call a frozen team's server holds.
build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev libudev-dev
       libgtest-dev fonts-dejavu-core fonts-liberation
       libqrencode-dev qtkeychain-qt6-dev libqt6sql6-sqlite qt6-translations-l10n libpq-dev)
# The platform plugin of Wayland sessions.
gui=(qt6-wayland)
# The .deb: CPack's DEB generator asks dpkg-shlibdeps (dpkg-dev) for the
# dependencies and the file utility which files are programs; it strips them
# with binutils' strip (there with g++). man-db reads the manual pages
# (man -l packaging/man/zarno-console.1) before they are installed.
package=(dpkg-dev file man-db)
# clang and its runtime for the fuzzers; what the .deb needs, and the
# validators of the packaging check; the SMS tests read the QR code back
# (zbarimg) and run a bus of their own (dbus-daemon); the station register's
# tests start a PostgreSQL server of their own (postgresql) and reach it
# through Qt's driver (libqt6sql6-psql).
test=(clang libclang-rt-14-dev "${package[@]}" lintian desktop-file-utils appstream
      zbar-tools dbus-daemon postgresql libqt6sql6-psql)
# scripts/screenshots.sh: a virtual display, a hand on it and a camera.
shots=(xvfb xauth xdotool imagemagick)

packages=("${build[@]}")
for arg in "$@"; do
    case "$arg" in
        --gui) packages+=("${gui[@]}") ;;
        --package) packages+=("${package[@]}") ;;
        --test) packages+=("${test[@]}") ;;
        --screenshots) packages+=("${shots[@]}") ;;
        *) echo "uso: bash scripts/setup.sh [--gui] [--package] [--test] [--screenshots]" >&2; exit 2 ;;
    esac
done

# Each package once, in the order first named.
unique=()
for p in "${packages[@]}"; do
    [[ " ${unique[*]} " == *" $p "* ]] || unique+=("$p")
done
packages=("${unique[@]}")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "Questo script installa i pacchetti con apt-get (Debian 12); qui manca: installare a mano ${packages[*]}." >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
root_command="su -c 'bash scripts/setup.sh${*:+ $*}'"
if [ "$(id -u)" -ne 0 ]; then
    # sudo -v asks for the password here, before apt's output goes to the log.
    if ! command -v sudo >/dev/null || ! sudo -v 2>/dev/null; then
        echo "Mancano i pacchetti Debian: ${missing[*]}. Installarli come root, da questa cartella ($(pwd)), con: $root_command" >&2
        exit 1
    fi
    as_root=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/zarno-setup.XXXXXX.log")
# mktemp makes it readable by its owner alone, who is root under su: apt's
# report holds nothing private, so everyone may read it.
chmod 0644 "$log"
echo "Installo con apt-get i pacchetti mancanti: ${missing[*]} (resoconto in $log)"
export DEBIAN_FRONTEND=noninteractive
status=0
{
    "${as_root[@]}" apt-get update -q &&
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
} >"$log" 2>&1 </dev/null || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 5 "$log" >&2
    echo "Installazione dei pacchetti non riuscita (apt-get, stato $status): resoconto completo in $log." >&2
    exit 1
fi
