#!/usr/bin/env bash
# Sets up the machine, builds, and starts the console wired to the controller
# simulator as Com1. The settings and the session logs live in a temporary
# folder for this run, so the user's own are left alone; the folder is removed
# at exit unless --keep is given, which keeps it and prints where it is.
#
#   bash scripts/console.sh [--keep]
set -euo pipefail
cd "$(dirname "$0")/.."

keep=""
for arg in "$@"; do
    case "$arg" in
        --keep) keep=1 ;;
        *) echo "uso: bash scripts/console.sh [--keep]   (--keep conserva la cartella con impostazioni e registri della prova)" >&2
           exit 2 ;;
    esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico disponibile: avviare la console da una sessione desktop (manca DISPLAY)." >&2
    exit 1
fi

bash scripts/setup.sh --gui   # with qt6-wayland, for sessions with only WAYLAND_DISPLAY
bash scripts/build.sh --target zarno-console centralina-sim

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zarno-console.XXXXXX")
cleanup() {
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
    if [ -n "$keep" ]; then
        echo "Cartella della prova conservata: $workdir (registri della sessione in $workdir/data/Zarno on line program/registri)"
    else
        rm -rf "$workdir"
    fi
}
trap cleanup EXIT

source scripts/lib/simulator.sh
start_simulator build/bin/centralina-sim "$workdir"
if [ -z "$device" ]; then
    echo "Il simulatore della centralina non si e' avviato." >&2
    exit 1
fi
echo "Simulatore della centralina su $device (Com1). Per uscire chiudere la finestra della console (o Ctrl+C qui)."
XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" build/bin/zarno-console
