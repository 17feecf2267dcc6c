# Sourced by the scripts that run the console against the controller
# simulator.
#
#   start_simulator SIMULATOR FOLDER
#
# starts SIMULATOR in the background (its pid in `sim_pid`), waits up to 5 s
# for the pty it prints, and sets `device` to it (empty when none came). It
# then makes that device port Com1 in a settings folder of its own,
# FOLDER/config, with FOLDER/data for the data folder: run the console with
# XDG_CONFIG_HOME=FOLDER/config XDG_DATA_HOME=FOLDER/data.
start_simulator() {
    local simulator=$1 folder=$2
    "$simulator" >"$folder/sim.out" 2>"$folder/sim.err" &
    sim_pid=$!
    for _ in $(seq 100); do
        [ -s "$folder/sim.out" ] && break
        sleep 0.05
    done
    device=$(head -n 1 "$folder/sim.out")
    [ -n "$device" ] || return 0
    mkdir -p "$folder/config/Zarno" "$folder/data"
    printf '[Ports]\nCom1=%s\n' "$device" >"$folder/config/Zarno/Zarno on line program.conf"
}
