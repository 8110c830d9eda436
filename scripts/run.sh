#!/usr/bin/env bash
# Starts the program, building the Release program in build/ first when it
# is missing or out of date. Arguments go to the program (documents to open).
# Without a display, put xvfb-run -a in front.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quadrova-solo >/dev/null
exec "$build/bin/quadrova-solo" "$@"
