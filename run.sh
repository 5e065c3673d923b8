#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests) and starts the
# main program on the sample codebook (scripts/start.sh: the sample is written
# only when it is missing, so a user's edits in it are kept).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -- codebook Ricordo Folivo13 VTYReport vty-samplegen vty_resources
exec "$root/scripts/start.sh"
