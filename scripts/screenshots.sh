#!/usr/bin/env bash
# Takes the pictures of docs/screenshots/ from the real program: builds the
# console and the simulator, starts them on a virtual display (Xvfb) with the
# simulator as Com1, then opens the port, shows every panel and opens the
# dialogs with xdotool, saving each window with ImageMagick's import.
#
#   bash scripts/screenshots.sh [FOLDER]     (default docs/screenshots)
#
# Settings and logs of the run live in a temporary folder. With ZARNO_BIN set
# to a folder holding both executables, that build is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}

bash scripts/setup.sh --gui --screenshots
bin=${ZARNO_BIN:-}
if [ -z "$bin" ]; then
    bash scripts/build.sh --target zarno-console centralina-sim >/dev/null
    bin=build/bin
fi

mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "Schermate non riuscite: $*" >&2
    exit 1
}

# A virtual display of its own; Xvfb tells its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb non si è avviato ($(cat "$work/xvfb.log"))"
export DISPLAY=":$(cat "$work/display")"

source scripts/lib/simulator.sh
start_simulator "$bin/centralina-sim" "$work"
pids+=("$sim_pid")
[ -n "$device" ] || fail "il simulatore della centralina non si è avviato"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" LC_ALL=C.UTF-8
"$bin/zarno-console" 2>"$work/console.err" &
pids+=($!)

window_named() { # TITLE -> the id of the visible window with that title
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
        fail "nessuna finestra \"$1\""
    echo "$id"
}
main=$(window_named '^Zarno on line   ZARNO ver')
xdotool windowmove "$main" 0 0
sleep 0.5

# The window's client area starts below the menu bar, whose bottom edge is
# the first row of another colour going down the window's left edge.
import -window "$main" "$work/probe.png"
top=$(convert "$work/probe.png" -crop 1x80+2+0 -depth 8 txt:- |
      awk 'NR > 1 { c = substr($0, index($0, "#"), 7); if (NR == 2) first = c; else if (c != first) { print NR - 1; exit } }')
[ -n "$top" ] || top=27

# Clicks the centre of a control given in twips, as the form lays it out.
click_twips() { # LEFT TOP WIDTH HEIGHT
    local x=$((($1 + $3 / 2) / 15)) y=$((top + ($2 + $4 / 2) / 15))
    xdotool mousemove --window "$main" "$x" "$y" click 1
    sleep 0.4
}
shot() { # WINDOW NAME
    sleep 0.3
    import -window "$1" "$out/$2.png"
    echo "  $out/$2.png"
}

echo "Schermate in $out:"
shot "$main" avvio

# Open the port: the lamp turns green.
click_twips 120 120 3135 615

# The eight panels, through their selector buttons, in the form's order.
selectors=(
    "120 840 impostazioni" "1680 840 server" "3240 840 utenti" "4800 840 sdcard"
    "120 1200 messaggio" "1680 1200 pagina-web" "3240 1200 allarmi" "4800 1200 webcam"
)
for entry in "${selectors[@]}"; do
    read -r left tp name <<<"$entry"
    click_twips "$left" "$tp" 1575 375
    shot "$main" "pannello-$name"
done

# The main window as the guide shows it: "Invia Funzione" pressed,
# the simulator's answer in the pane, the SMS text in the box.
click_twips 120 840 1575 375
click_twips 3840 4080 1935 405
sleep 0.5
shot "$main" finestra

# A menu open, taken from the screen so that the menu shows over the window.
screen_shot() { # NAME
    sleep 0.4
    local geometry
    geometry=$(xdotool getwindowgeometry "$main" | awk '/Geometry:/ { print $2 }')
    import -window root -crop "${geometry}+0+0" +repage "$out/$1.png"
    echo "  $out/$1.png"
}
# Keys go to the window under the pointer (no window manager here).
key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
over_main() { xdotool mousemove --window "$main" 300 200 windowfocus --sync "$main"; }

# The port settings dialog and its device chooser.
over_main
key alt+c
screen_shot menu-commport
key Return
dialog=$(window_named '^CommPort Properties$')
shot "$dialog" dialogo-porta
# "Dispositivi...", under the device box at the dialog's right.
xdotool mousemove --window "$dialog" 341 255 click 1
chooser=$(window_named '^Dispositivi seriali - Com')
shot "$chooser" dispositivi
key Escape
key Escape

# The profile and log menus, the session transcript.
over_main
key alt+p
screen_shot menu-profilo
key Escape
key alt+r
screen_shot menu-registro
key Return
transcript=$(window_named '^Registro della sessione$')
shot "$transcript" registro-sessione
xdotool mousemove --window "$transcript" 20 20
key Escape
xdotool windowunmap "$transcript" 2>/dev/null || true

# The remote by SMS: a station put in the book, then the send window with
# the SMS box's text of the last press and a PIN typed in.
over_main
key alt+m
screen_shot menu-sms
key Return
stations=$(window_named '^Stazioni$')
xdotool mousemove --window "$stations" 40 40
key alt+n
xdotool type --delay 20 "Monte Alto"
key alt+u
xdotool type --delay 20 "+393471234567"
key alt+o
xdotool type --delay 20 "anemometro sul traliccio"
key alt+a
shot "$stations" sms-stazioni
key Escape
xdotool windowunmap "$stations" 2>/dev/null || true
over_main
key alt+m
key Down
key Return
send=$(window_named '^Invia comando per SMS$')
xdotool mousemove --window "$send" 40 40
key alt+p
xdotool type --delay 20 "123"
sleep 0.5
shot "$send" sms-invia
key Escape
xdotool windowunmap "$send" 2>/dev/null || true

# The service panel, behind the warning of the "Settaggio" menu.
over_main
key alt+s
warning=$(window_named '^Zarno on line program$')
shot "$warning" avviso-servizio
key Return
shot "$main" pannello-servizio
