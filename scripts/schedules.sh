#!/usr/bin/env bash
# Every short schedule of programs around a database whose file another
# program renames a copy over, each run with the program as the database
# layer and as plain SQLite in its place (platform/dao/tests/schedules/):
# builds vty-schedules in build/ (or the build folder VANTRY_BUILD names)
# and runs it. Arguments go to it (default: every schedule of at most 5
# events with an event of the further kinds, in every journal mode, three
# schedules at a time, the schedules where the layer did worse listed); it
# prints the counts, the trades, and each schedule the suite's gate fails
# (the layer lost or mixed what plain SQLite kept, beyond a trade or
# reading neither file) whole with both runs, and then fails. A sample
# (--sample N) is drawn afresh from the seed it prints (--seed S draws the
# same again); what it finds becomes a named case of
# platform/dao/tests/schedules_test.cpp. --other BUILD runs each schedule
# a third time with the layer of another build folder (its target
# vty-schedule-layer built, as from another commit in a worktree of its
# own; run with that build's libraries alone, without this shell's
# LD_LIBRARY_PATH and LD_PRELOAD) and compares this layer's run with it: the counts add where this
# layer did worse and better than the other, each schedule where it lost or
# mixed what the other kept is printed whole with both layers' runs (and
# fails, unless a named trade), and each the other layer's program cannot
# run (a named point or command it does not know) is said as such.
#   scripts/schedules.sh --bound 6 --events first --jobs 3
#   scripts/schedules.sh --bound 5 --stride 6 --jobs 3 --list lost
#   scripts/schedules.sh --sample 2000 --bound 8 --seed 101 --jobs 2
#   scripts/schedules.sh --schedule "delete: P.open O1.beginwrite R P.read(O1.kill@wait.look) P.kill"
#   scripts/schedules.sh --schedule "wal: P.open O1.commitexit R P.read P.close"
#   scripts/schedules.sh --schedule "wal: P.open P.commit(R@commit.logged) P.close"
#   scripts/schedules.sh --other ../base-3ec7d93/build --sample 1000 --bound 8 --seed 5101 --jobs 2
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VANTRY_BUILD:-$root/build}"
cmake --build "$build" --parallel 3 --target vty-schedules
folder=$(mktemp -d "${TMPDIR:-/tmp}/vty-schedules.XXXXXX")
trap 'rm -rf "$folder"' EXIT
args=("$@")
if ((${#args[@]} == 0)); then
  args=(--bound 5 --jobs 3)
fi
"$build/platform/dao/vty-schedules" --folder "$folder" "${args[@]}"
