#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb that picks a free
# display number itself, so tests that run side by side never share a
# screen, its focus or its clipboard. Ends the server with the command.
#   scripts/on-display.sh <command> [arguments...]
set -uo pipefail
dir="$(mktemp -d "${TMPDIR:-/tmp}/on-display.XXXXXX")"
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The server writes its display number once it listens; a busy machine may
# take a while, so the wait is long and ends as soon as the number is there.
for _ in $(seq 1200); do
  if [ -s "$dir/display" ]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb ended before it took a display:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
number="$(head -n 1 "$dir/display")"
if [ -z "$number" ]; then
  echo "Xvfb took no display within two minutes" >&2
  exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
