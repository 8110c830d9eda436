#!/usr/bin/env bash
# Builds and runs every test suite. Extra arguments go to ctest.
#   scripts/test.sh                          Debug with AddressSanitizer and UBSan (clang), in build-test/
#   BUILD_TYPE=Release scripts/test.sh       the optimised build (gcc), in build/
#   COMPILER=g++ BUILD_DIR=build-gcc scripts/test.sh   another compiler for a build
#   BUILD_ONLY=1 ...                         builds every target and runs no test
#   JOBS=n, TEST_JOBS=n ...                  compiles and test programs side by side (cores; cores + 2)
#   SKIP_DEPS=1 ...                          skips installing the missing Debian packages first
# Tests labelled gl-display need a display for GL: each starts an Xvfb of its own.
# Warnings fail the build here, so the tree stays warning-free.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
type="${BUILD_TYPE:-Debug}"
jobs="${JOBS:-$(nproc)}"
# Many tests spend their time waiting on event loops and child processes, so
# a few more run side by side than there are cores.
test_jobs="${TEST_JOBS:-$((jobs + 2))}"

# shellcheck source=build-config.sh
. "$root/scripts/build-config.sh"
# What the build and the program need, unless the caller has seen to it.
if [ -z "${SKIP_DEPS:-}" ]; then bash "$root/scripts/install-deps.sh"; fi
build="$(quadrova_build_dir "$root" "$type")"
quadrova_configure "$root" "$type" "$build"
started=$SECONDS
cmake --build "$build" -j "$jobs"
echo "=== built in $((SECONDS - started)) s"
if [ -n "${BUILD_ONLY:-}" ]; then exit 0; fi
cd "$build"
# Each test program writes its cases' results here; counted below.
rm -rf tests/results
started=$SECONDS
# Tests that need a display start an Xvfb of their own; registered case by
# case, they share one instead.
if grep -q '^QUADROVA_TEST_CASES:BOOL=ON' CMakeCache.txt; then
  ctest --output-on-failure -j "$test_jobs" -LE '^gl-display$' "$@"
  if ctest -N -L '^gl-display$' "$@" | grep -q 'Total Tests: [1-9]'; then
    xvfb-run -a ctest --output-on-failure -j "$test_jobs" -L '^gl-display$' "$@"
  fi
else
  ctest --output-on-failure -j "$test_jobs" "$@"
fi
echo "=== tests ran in $((SECONDS - started)) s"
if [ -d tests/results ]; then
  # The first element of each file is <testsuites tests=... failures=... disabled=...>.
  cat tests/results/*.xml 2>/dev/null | grep -o '<testsuites [^>]*' |
    sed -E 's/.* tests="([0-9]+)" failures="([0-9]+)" disabled="([0-9]+)".*/\1 \2 \3/' |
    awk '{t += $1; f += $2; d += $3; n++} END {printf "%d test cases in %d test runs, %d failed, %d disabled\n", t, n, f, d}'
fi
