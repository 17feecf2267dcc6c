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

# A profile of four panels (a profile sends only the commands it gives
# every input of): the settings, the alarms, the web page and the webcam.
cat >"$work/p.zarno" <<'PROFILE'
[profilo]
formato = 1.0
console = 6.4
stazione = "Banco"
[impostazioni]
Option4 = 1
Option5 = 0
Option6 = 0
Check5 = 1
Text9 = "321"
[pagina_web]
Combo2 = "5 nodi"
Combo3 = "9"
Combo4 = "17"
Combo5 = "5 minuti"
[allarmi]
soglia1 = "5 m/s"
soglia2 = "8 m/s"
orario_0 = "08"
orario_1 = "19"
[webcam]
Combo6 = "640x480"
Combo1 = "x27"
Combo7 = "ogni 3 connessioni"
PROFILE

# Start-up: from just before the spawn to the exit, the program's output
# thrown away, median of the rounds; beside it the yardstick, a minimal Qt
# Core program that prints a version (QCoreApplication and QCommandLineParser
# only): the dynamic loader mapping Qt Core and ICU, and the parse.
floor=$work/qt-core-version
cat >"$work/floor.cpp" <<'CPP'
#include <QCoreApplication>
#include <QCommandLineParser>
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QCommandLineParser parser;
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
CPP
g++ -O2 -fPIC "$work/floor.cpp" -o "$floor" $(pkg-config --cflags --libs Qt6Core) 2>/dev/null || floor=""
python3 - "$rounds" "$cli --version" "$cli show $work/p.zarno" ${floor:+"$floor --version"} <<'PY'
import os, shlex, statistics, sys, time
rounds = int(sys.argv[1])
null = os.open(os.devnull, os.O_WRONLY)
acts = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
for command in sys.argv[2:]:
    argv = shlex.split(command)
    times = []
    for _ in range(rounds):
        t0 = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=acts)
        os.waitpid(pid, 0)
        times.append((time.perf_counter() - t0) * 1e3)
    label = " ".join(os.path.basename(w) for w in argv)
    print(f"start-up {label:<40} median {statistics.median(times):.1f} ms (min {min(times):.1f})")
PY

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
