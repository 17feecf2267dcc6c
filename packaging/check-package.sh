#!/usr/bin/env bash
# Packaging check: builds the .deb in the given build folder, unpacks it into a
# temporary root, starts the unpacked console (offscreen) against the unpacked
# simulator and checks it is still running after two seconds, then validates
# the menu entry, the AppStream data (offline, and with the network when the
# addresses it names can be reached) and the package (lintian, no errors).
# Everything it makes, lintian's cache included, lives in one temporary folder
# removed at the end.
#
#   bash packaging/check-package.sh BUILD_DIR
set -uo pipefail

fail() {
    echo "Controllo del pacchetto non riuscito: $*" >&2
    exit 1
}

build=${1:?uso: check-package.sh CARTELLA_DI_BUILD}
build=$(cd "$build" && pwd) || fail "cartella di build $1 assente"

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null ||
        fail "manca $tool (installare i pacchetti con: bash scripts/setup.sh --test)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zarno-package.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# 1. The package.
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack non ha prodotto il pacchetto"; }
deb=$(ls "$work"/out/zarno-console_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log" >&2; fail "nessun file .deb in $work/out"; }
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6serialport6* && "$depends" == *libqt6widgets6* ]] ||
    fail "le dipendenze del pacchetto non nominano le librerie Qt 6 (Depends: $depends)"

# 2. Unpacked into a temporary root.
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x non ha estratto $deb"
for file in usr/bin/zarno-console usr/bin/centralina-sim \
            usr/share/applications/it.zarno.console.desktop \
            usr/share/metainfo/it.zarno.console.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/zarno-console.svg \
            usr/share/icons/hicolor/48x48/apps/zarno-console.png \
            usr/share/icons/hicolor/128x128/apps/zarno-console.png \
            usr/share/icons/hicolor/256x256/apps/zarno-console.png; do
    [ -e "$root/$file" ] || fail "il pacchetto non contiene /$file"
done

# 3. The unpacked console, wired to the unpacked simulator as Com1.
source "$(dirname "$0")/../scripts/lib/simulator.sh"
start_simulator "$root/usr/bin/centralina-sim" "$work"
pids+=("$sim_pid")
[ -n "$device" ] || fail "il simulatore estratto dal pacchetto non si è avviato: $(cat "$work/sim.err")"
# A runtime folder of its own, or Qt would make /tmp/runtime-$USER.
mkdir -m 0700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" "$root/usr/bin/zarno-console" >"$work/console.out" 2>&1 &
console=$!
pids+=("$console")
sleep 2
kill -0 "$console" 2>/dev/null ||
    fail "la console estratta dal pacchetto si è chiusa entro due secondi: $(tail -n 5 "$work/console.out")"

# 4. Validators.
desktop-file-validate "$root/usr/share/applications/it.zarno.console.desktop" >"$work/desktop.log" 2>&1 ||
    { cat "$work/desktop.log" >&2; fail "desktop-file-validate segnala errori"; }
metainfo="$root/usr/share/metainfo/it.zarno.console.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net segnala errori"; }
# With the network the validator also downloads the addresses the file names
# (home page, bug tracker, screenshot): only when each of their hosts answers.
hosts=$(grep -o 'https\?://[^/<"]*' "$metainfo" | sort -u || true)
unreachable=""
for address in $hosts; do
    host=${address#*://}
    port=443
    [[ "$address" == http://* ]] && port=80
    [[ "$host" == *:* ]] && { port=${host##*:}; host=${host%:*}; }
    timeout 5 bash -c 'exec 3<>"/dev/tcp/$1/$2"' probe "$host" "$port" 2>/dev/null || unreachable+=" $host"
done
if [ -z "$hosts" ]; then
    appstream_net="AppStream senza indirizzi da scaricare (validato anche senza --no-net)"
    appstreamcli validate "$metainfo" >"$work/appstream-net.log" 2>&1 ||
        { cat "$work/appstream-net.log" >&2; fail "appstreamcli validate segnala errori"; }
elif [ -n "$unreachable" ]; then
    appstream_net="validazione AppStream in rete saltata: rete non raggiungibile (${unreachable# })"
else
    appstream_net="AppStream validato anche in rete"
    appstreamcli validate "$metainfo" >"$work/appstream-net.log" 2>&1 ||
        { cat "$work/appstream-net.log" >&2; fail "appstreamcli validate (in rete) segnala errori"; }
fi

# The maintainer is whoever builds the package unless ZARNO_MAINTAINER names
# one; its address (login@host on a machine without a domain) is then what
# it is, not an error of the package.
suppress=()
grep -q '^ZARNO_MAINTAINER:STRING=.' "$build/CMakeCache.txt" 2>/dev/null ||
    suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
# lintian keeps a cache of its own (mldbm-elf-*) in the temporary folder.
mkdir "$work/lintian-tmp"
TMPDIR="$work/lintian-tmp" lintian --fail-on error --allow-root "${suppress[@]}" "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian segnala errori"; }

echo "Pacchetto $(basename "$deb") verificato: la console estratta gira sul simulatore ($device); menu, AppStream e lintian senza errori; $appstream_net. Depends: $depends"
