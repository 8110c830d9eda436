#!/usr/bin/env bash
# How long the program takes over files and texts from outside: small
# workbook bombs, reader programs that lie or never answer, documents that
# claim more than they hold, alarm texts of huge widths, a workbook with a
# name of 6 MB imported into the window, console scripts that name each
# other. The tests judge what happened and the memory, never the time; this
# runs those cases of a build's test programs and prints the lines where
# each tells what it took.
#   bench/outside_figures.sh [build folder]   (default: build/, the Release build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tests="$build/tests"

figures() {
  local program="$1" filter="$2"
  if [ ! -x "$tests/$program" ]; then
    echo "$program: not built in $build" >&2
    return 1
  fi
  echo "== $program $filter"
  # Only the lines that tell a time; the test's verdict follows them.
  "$tests/$program" --gtest_filter="$filter" 2>&1 | grep -E '^[^[].* ms\b|^\[  (PASSED|FAILED) ' || true
}

figures test_app_platform_sheet 'SmallWorkbookBombs.*:WorkbookRead.SharedStringNamedByManyCells*'
figures test_job 'DocumentRoundTrip.FilesThatClaimMoreThanTheyHoldCostWhatTheyHold'
figures test_app_grids 'ColDescrTest.TranslatedAlarmsWithHugeWidthsFallBackToTheBuiltInAtOnce'
figures test_app_shell 'OutsideTextTest.AWorkbookWithALongName*:OutsideTextTest.ScriptsNamingEachOther*'
