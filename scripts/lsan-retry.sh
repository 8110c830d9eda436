#!/usr/bin/env bash
# Runs a sanitized test program; runs it once more only when LeakSanitizer's
# own tracer crashed at exit, which it does now and then on a loaded machine
# after every case has passed. A leak found, a failed case or any other
# error still fails the test.
#   scripts/lsan-retry.sh <command> [arguments...]
set -uo pipefail
log="$(mktemp "${TMPDIR:-/tmp}/lsan-retry.XXXXXX")"
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] &&
  grep -q '^Tracer caught signal' "$log" &&
  grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
  ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$log" &&
  ! grep -q '^\[  FAILED  \]' "$log"; then
  echo "=== LeakSanitizer's tracer crashed at exit after the cases passed; running the program again"
  "$@"
  rc=$?
fi
exit "$rc"
