#!/usr/bin/env bash
# Starts the built main program on the sample codebook, without building.
# The sample lives in the user folder (VANTRY_DATA, else ~/.local/share/Vantry)
# and is written only when it is missing: edits made in it survive every start.
# It becomes the default database through the machine defaults of the registry
# store (a private one below build/ unless VANTRY_REGISTRY_MACHINE names another);
# the data folder option stays empty, since the sample's survey data lie beside
# its codebook and any other codebook's beside that one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
[ -x "$build/codebook/app/codebook" ] || { echo "codebook is not built: run ./run.sh first" >&2; exit 1; }
user="${VANTRY_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/Vantry}"
export VANTRY_HOME="${VANTRY_HOME:-$build/share}"
export VANTRY_REGISTRY_MACHINE="${VANTRY_REGISTRY_MACHINE:-$build/registry/hklm.reg}"
mkdir -p "$(dirname "$VANTRY_REGISTRY_MACHINE")"
"$build/tools/samplegen/vty-samplegen" --out "$user/sample" --keep --register-default "$VANTRY_REGISTRY_MACHINE" >/dev/null
exec "$build/codebook/app/codebook"
