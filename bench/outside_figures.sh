#!/usr/bin/env bash
# How long the program takes over files and texts from outside: small
# workbook bombs, reader programs that lie or never answer, documents that
# claim more than they hold, alarm texts of huge widths, a workbook with a
# name of 6 MB imported into the window, console scripts that name each
# other. The tests judge what happened and the memory, never the time; this
# runs those cases of a build's test programs, prints the lines where each
# tells what it took, and fails when a test fails or a figure passes its
# bound: ten times what the Release build took when the bound was set (at
# least 50 ms, below which a busy machine's noise decides), so a return of
# the slowness the cases were written for fails here.
#   bench/outside_figures.sh [build folder]   (default: build/, the Release build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tests="$build/tests"
failed=0

# The bounds in ms, by the text a figure's line begins with: ten times the
# Release build's figures of 2026-12-17 (at least 50).
bounds='
refused in|1450
one-name.xlsx:|590
two-names.xlsx:|930
one-part.xlsx:|50
many-cells.xlsx:|2900
declared.xls:|110
a complete answer, then the pipe stays open|20040
a text of 512 MiB announced|80
a text of 256 MiB announced|70
empty texts without end|350
claim.q6d refused in|50
claim.txt refused in|50
wide alarm text checked in|50
imported and drawn in|1320
l0.pl took|4870
missing.pl took|2090
'

figures() {
  local program="$1" filter="$2"
  if [ ! -x "$tests/$program" ]; then
    echo "$program: not built in $build" >&2
    failed=1
    return
  fi
  echo "== $program $filter"
  local output
  output="$("$tests/$program" --gtest_filter="$filter" 2>&1 || true)"
  # Only the lines that tell a time, each against its bound, and the test's
  # verdict.
  if ! awk -v bounds="$bounds" '
    BEGIN {
      n = split(bounds, rows, "\n")
      for (i = 1; i <= n; ++i) if (split(rows[i], f, "|") == 2) { prefix[++count] = f[1]; limit[count] = f[2] }
    }
    /^\[  (PASSED|FAILED) / { print; if ($0 ~ /FAILED/) bad = 1; next }
    /^[^[].* ms([^A-Za-z]|$)/ {
      ms = ""
      if (match($0, /[0-9.]+ ms([^A-Za-z]|$)/)) ms = substr($0, RSTART, RLENGTH) + 0
      bound = ""
      for (i = 1; i <= count; ++i) if (index($0, prefix[i]) == 1) { bound = limit[i]; break }
      if (bound == "") { print $0 "  <- no bound"; bad = 1; next }
      if (ms > bound + 0) { print $0 "  <- over its bound of " bound " ms"; bad = 1; next }
      print $0 "  (bound " bound " ms)"
    }
    END { exit bad }' <<<"$output"; then
    failed=1
  fi
}

figures test_app_platform_sheet 'SmallWorkbookBombs.*:WorkbookRead.SharedStringNamedByManyCells*'
figures test_job 'DocumentRoundTrip.FilesThatClaimMoreThanTheyHoldCostWhatTheyHold'
figures test_app_grids 'ColDescrTest.TranslatedAlarmsWithHugeWidthsFallBackToTheBuiltInAtOnce'
figures test_app_shell 'OutsideTextTest.AWorkbookWithALongName*:OutsideTextTest.ScriptsNamingEachOther*'
exit "$failed"
