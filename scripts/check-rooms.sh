#!/usr/bin/env bash
# Checks that no room includes one above it: each room's files may include
# only the rooms listed for it below (itself among them). Prints every
# include that breaks the rule and exits 1 if there is one.
#
#   bash scripts/check-rooms.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
    [commands]="commands"
    [core]="core"
    [serial]="core serial"
    [devices]="core serial devices"
    [sessionlog]="core serial sessionlog"
    [profile]="core profile"
    [stationbook]="core stationbook"
    [pinstore]="core stationbook pinstore"
    [sms]="core stationbook pinstore sms"
    [panelmodel]="commands core serial sessionlog profile stationbook panelmodel"
    [send]="commands core serial sessionlog profile stationbook panelmodel send"
    [widgets]="core widgets"
    [dialogs]="commands core serial devices sessionlog profile stationbook panelmodel send widgets dialogs"
    [smsdialogs]="core stationbook pinstore sms widgets smsdialogs"
    [cli]="commands core serial devices sessionlog profile stationbook panelmodel send cli"
    [tools]="tools"
)

status=0
for room in "${!allowed[@]}"; do
    [ -d "$room" ] || continue
    { grep -rnoE '^\s*#\s*include "[a-z]+/[^"]*"' --include='*.h' --include='*.cpp' --include='*.inl' "$room" || true; } |
        awk -v room="$room" -v allowed=" ${allowed[$room]} " '{
            target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
            if (index(allowed, " " target " ") == 0) { print $0 " (il locale " room " include " target ")"; bad = 1 }
        } END { exit bad }' || status=1
done
[ "$status" -eq 0 ] && echo "Nessuna inclusione verso un locale superiore."
exit "$status"
