#!/usr/bin/env bash
# The page counts the report tests hold the page layout to
# (tools/report/tests/pagecounts.tsv, the guard of
# tools/report/tests/pagecounts_test.cpp).
#   scripts/page-counts.sh --update [--add-known]
# builds the guard's test program and the sample in build/ (or the build
# folder VANTRY_BUILD names), runs the guard (its CTest shards), which lays
# out each of its runs and writes the pages it measured into a folder of
# its own, and writes the file from those counts, in the order of the
# guard's runs (scripts/page-sweep.py guard-file). The file's list of caption
# series known to take fewer pages under a longer caption keeps those that
# still do; a series that newly does stops the script, naming it, unless
# --add-known lists it too. The counts are exact, and the guard fails a run
# that takes more pages or fewer than the file says: each is written as it
# is; say why in the commit message that changes the file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VANTRY_BUILD:-$root/build}"
if [ "${1:-}" != "--update" ]; then
  echo "usage: scripts/page-counts.sh --update [--add-known]" >&2
  exit 2
fi
shift
cmake --build "$build" --parallel 4 --target test_reporttool_pagecounts vty_sample
measured=$(mktemp -d "${TMPDIR:-/tmp}/vty-pagecounts.XXXXXX")
trap 'rm -rf "$measured"' EXIT
# The guard fails where a count differs from the file's; what it measured
# is what counts here (a run it could not lay out leaves no count, and the
# file is then not written).
(cd "$build" && VANTRY_PAGECOUNTS_OUT="$measured" QT_QPA_PLATFORM=offscreen \
  ctest -R '^test_reporttool_pagecounts(_[0-9]+of[0-9]+)?$' --parallel 4 >"$measured/ctest.log" 2>&1) || true
if ! python3 "$root/scripts/page-sweep.py" guard-file "$measured" --counts "$root/tools/report/tests/pagecounts.tsv" "$@"; then
  tail -n 30 "$measured/ctest.log" >&2
  exit 1
fi
