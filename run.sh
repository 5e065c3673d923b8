#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample codebook and starts the
# main program on it. The sample becomes the default database through the
# machine defaults of the registry store (a private one below build/ unless
# VANTRY_REGISTRY_MACHINE names another).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="$root/build"
sample="$build/share/sample"
export VANTRY_HOME="$build/share"
export VANTRY_REGISTRY_MACHINE="${VANTRY_REGISTRY_MACHINE:-$build/registry/hklm.reg}"
"$build/tools/samplegen/vty-samplegen" --out "$sample" --register-default "$VANTRY_REGISTRY_MACHINE"
exec "$build/codebook/app/codebook"
