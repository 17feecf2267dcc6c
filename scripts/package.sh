#!/usr/bin/env bash
# Makes the Debian package: installs what packaging needs when it is missing
# (scripts/setup.sh --package), builds the console and the simulator in build/
# and runs CPack there. Prints the path of the .deb on its last line.
#
#   bash scripts/package.sh
#
# The addresses and the maintainer the package names are set when
# configuring (see README.md, "Installing the .deb"), e.g.
#   cmake -B build -DZARNO_MAINTAINER='Anna Rossi <anna@example.org>'
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
# CPack installs into a folder of its own first; that install builds only the
# two programs, not every test of the folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
bash scripts/build.sh --target zarno-console centralina-sim
rm -f build/zarno-console_*.deb
(cd build && cpack -G DEB) >build/cpack.log 2>&1 || {
    tail -n 20 build/cpack.log >&2
    echo "Pacchetto non riuscito (cpack): resoconto completo in $PWD/build/cpack.log." >&2
    exit 1
}
deb=$(ls build/zarno-console_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "cpack non ha prodotto alcun .deb: vedere $PWD/build/cpack.log." >&2; exit 1; }
echo "Pacchetto: $PWD/$deb"
