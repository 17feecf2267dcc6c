#!/usr/bin/env bash
# Sets up the machine, builds, and starts the console wired to the controller
# simulator as Com1. The settings and the session logs live in a temporary
# folder for this run, so the user's own are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessun display grafico disponibile: avviare la console da una sessione desktop (manca DISPLAY)." >&2
    exit 1
fi

bash scripts/setup.sh --gui   # with qt6-wayland, for sessions with only WAYLAND_DISPLAY
bash scripts/build.sh --target zarno-console centralina-sim

workdir=$(mktemp -d)
cleanup() {
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$workdir"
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
