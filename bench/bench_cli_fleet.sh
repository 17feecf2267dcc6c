#!/bin/bash
# A fleet at once: N simulators on N ptys, one profile each, one CSV, sent by
# `zarno-cli batch --jobs N`, beside one station's send alone, in one run;
# with the CPU each command costs. Usage: bench/bench_cli_fleet.sh [build dir] [N]
set -euo pipefail
build=${1:-build}
count=${2:-30}
cli=$build/bin/zarno-cli
sim=$build/bin/centralina-sim
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# A profile of a few panels: eleven commands with the clock.
cat >"$work/p.zarno" <<'PROFILE'
[profilo]
formato = 1.0
[impostazioni]
Option4 = 1
Option5 = 0
Option6 = 0
Check5 = 1
Text9 = "321"
[allarmi]
soglia1 = "5 m/s"
soglia2 = "8 m/s"
orario_0 = "08"
orario_1 = "19"
Check6 = 1
Check7 = 0
Check11 = 1
Check14 = 0
[webcam]
Combo6 = "640x480"
Combo1 = "x27"
Combo7 = "ogni 3 connessioni"
PROFILE

for i in $(seq "$count"); do
    "$sim" >"$work/sim$i.out" 2>/dev/null &
    pids+=($!)
done
for i in $(seq "$count"); do
    for _ in $(seq 50); do [[ -s $work/sim$i.out ]] && break; sleep 0.1; done
done
{
    echo "stazione;porta;profilo"
    for i in $(seq "$count"); do echo "Stazione $i;$(head -1 "$work/sim$i.out");p.zarno"; done
} >"$work/s.csv"

pause=1000
one=$(head -1 "$work/sim1.out")
measure() { # label, command...: wall seconds and CPU seconds (user+sys)
    local label=$1; shift
    local t0 t1
    t0=$(date +%s%N)
    /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>"$work/err" </dev/null || { cat "$work/err" >&2; exit 1; }
    t1=$(date +%s%N)
    read -r user sys <"$work/time"
    echo "$label $(( (t1 - t0) / 1000000 )) $user $sys"
}
{
    measure one "$cli" send "$work/p.zarno" --port "$one" --pause $pause --no-log --report "$work/one.json"
    measure fleet "$cli" batch "$work/s.csv" --jobs "$count" --pause $pause --no-log --report "$work/fleet.json"
} >"$work/results"
commands=$(python3 -c "import json;r=json.load(open('$work/fleet.json'));print(sum(s['comandi_inviati'] for s in r['stazioni']))")
states=$(python3 -c "import json,collections;r=json.load(open('$work/fleet.json'));print(dict(collections.Counter(s['esito'] for s in r['stazioni'])))")
one_commands=$(python3 -c "import json;print(json.load(open('$work/one.json'))['stazioni'][0]['comandi_inviati'])")
awk -v n="$count" -v c="$commands" -v oc="$one_commands" '
    $1 == "one" { ow = $2; oc_cpu = $3 + $4 }
    $1 == "fleet" { fw = $2; fc_cpu = $3 + $4 }
    END {
        printf "one station alone: %d ms wall, %d commands, CPU %.3f s (%.2f ms per command)\n", ow, oc, oc_cpu, oc_cpu * 1000 / oc
        printf "%d stations, --jobs %d: %d ms wall, %d commands, CPU %.3f s (%.2f ms per command)\n", n, n, fw, c, fc_cpu, fc_cpu * 1000 / c
        printf "wall, fleet / one: %.3f\n", fw / ow
    }' "$work/results"
echo "fleet outcomes: $states"
