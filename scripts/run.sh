#!/usr/bin/env bash
# Starts the program, building the Release program and the help it ships in
# build/ first when they are missing or out of date. Arguments go to the
# program (documents to open).
# Without a display, put xvfb-run -a in front. The folder is configured as
# BUILD_TYPE=Release scripts/test.sh configures it, so the two share their work.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=build-config.sh
. "$root/scripts/build-config.sh"
build="$(quadrova_build_dir "$root" Release)"
quadrova_configure "$root" Release "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quadrova-solo shipped-help
exec "$build/bin/quadrova-solo" "$@"
