#!/bin/bash
# zarno-cli's own costs: start-up of --version and show (and that no GUI
# library is loaded), and what send adds per command to the pauses, against
# centralina-sim on a pty. Usage: bench/bench_cli.sh [build dir] [rounds]
set -euo pipefail
build=${1:-build}
rounds=${2:-20}
cli=$build/bin/zarno-cli
sim=$build/bin/centralina-sim
work=$(mktemp -d)
trap 'kill $simpid 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# A profile as the console writes it: the start values with a changed PIN.
printf '[profilo]\nformato = 1.0\nconsole = 6.4\nstazione = "Banco"\n[impostazioni]\nText9 = "321"\n' >"$work/p.zarno"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
startup() { # milliseconds of one run, by the shell's clock
    local t0 t1
    t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 ))
}
for what in "--version" "show $work/p.zarno"; do
    for _ in $(seq "$rounds"); do startup $cli $what; done | median | awk -v w="$what" '{printf "start-up %-8s median %.1f ms\n", w, $1/1000}'
done

# Per command: the send's time less its pauses, over the commands.
"$sim" --log "$work/sim.log" >"$work/sim.out" &
simpid=$!
for _ in $(seq 50); do [[ -s $work/sim.out ]] && break; sleep 0.1; done
pty=$(head -1 "$work/sim.out")
# No GUI library in the map of a program in the middle of a send.
"$cli" send "$work/p.zarno" --port "$pty" --only impostazioni --no-clock --pause 1000 --no-log 2>/dev/null &
clipid=$!
sleep 0.5
if grep -qE 'libQt6(Gui|Widgets)' /proc/$clipid/maps; then echo "GUI libraries mapped: YES"; else echo "GUI libraries mapped: none"; fi
wait $clipid || true

pause=200
for _ in $(seq 5); do
    t0=$(date +%s%N)
    "$cli" send "$work/p.zarno" --port "$pty" --only impostazioni,pagina_web,allarmi,webcam --no-clock \
        --pause $pause --no-log --report "$work/r.json" 2>/dev/null
    t1=$(date +%s%N)
    n=$(python3 -c "import json;print(json.load(open('$work/r.json'))['stazioni'][0]['comandi_inviati'])")
    echo $(( (t1 - t0) / 1000 )) $n
done | awk -v p=$pause '{us=$1-($2-1)*p*1000; printf "send %d commands: %.1f ms, beyond the pauses %.1f ms (%.2f ms per command, start-up and last reply included)\n", $2, $1/1000, us/1000, us/1000/$2}'
