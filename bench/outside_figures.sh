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

# The bounds in ms, by the text a figure's line begins with.
bounds='
refused in|BOUND_REFUSED
one-name.xlsx:|BOUND_ONE_NAME
two-names.xlsx:|BOUND_TWO_NAMES
one-part.xlsx:|BOUND_ONE_PART
many-cells.xlsx:|BOUND_MANY_CELLS
declared.xls:|BOUND_DECLARED
a complete answer, then the pipe stays open|BOUND_PIPE
a text of 512 MiB announced|BOUND_512
a text of 256 MiB announced|BOUND_256
empty texts without end|BOUND_EMPTY
claim.q6d refused in|BOUND_CLAIM_Q6D
claim.txt refused in|BOUND_CLAIM_TXT
wide alarm text checked in|BOUND_WIDE
imported and drawn in|BOUND_IMPORTED
l0.pl took|BOUND_L0
missing.pl took|BOUND_MISSING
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
    /^[^[].* ms\>/ {
      ms = ""
      if (match($0, /[0-9.]+ ms\>/)) ms = substr($0, RSTART, RLENGTH - 3) + 0
      bound = ""
      for (i = 1; i <= count; ++i) if (index($0, prefix[i]) == 1) { bound = limit[i]; break }
      if (bound == "") { print $0 "  <- no bound"; bad = 1; next }
      if (ms > bound) { print $0 "  <- over its bound of " bound " ms"; bad = 1; next }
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
