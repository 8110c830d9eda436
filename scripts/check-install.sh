#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that the desktop finds the
# program there: a valid menu entry whose command, icon and document types
# are where the entry names them; and that the program's .xls reader stands
# beside it and reads a workbook, with nothing leading back to the build.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
source="$(cd "$(dirname "$0")/.." && pwd -P)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
entry="$prefix/share/applications/quadrova-solo.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"

value() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
command="$(value Exec | cut -d' ' -f1)"
[ -x "$prefix/bin/$command" ] || fail "the entry's command $command is not in $prefix/bin"
# The link leads to the program in its folder, beside its languages.
program="$(readlink -f "$prefix/bin/$command")"
[ -x "$program" ] || fail "bin/$command leads nowhere"
[ -d "$(dirname "$program")/lang" ] || fail "the program at $program stands without its languages"

# The program looks for its .xls reader beside itself and nowhere else.
reader="$(dirname "$program")/quadrova-xls-read"
[ -x "$reader" ] || fail "no .xls reader beside the program at $reader"
# No path into the build tree's program folder is built in (where a build
# would have found its reader).
built="$(cd "$build" && pwd -P)/bin/"
for file in "$program" "$reader"; do
  if grep -qaF "$built" "$file"; then fail "$file names the build's program folder $built"; fi
done
# Run from a copy of the installed folder alone: it reads the sheets of a
# workbook (arguments: file, MiB, CPU seconds, rows, columns, cells of a
# sheet) and answers
# their count first ("N", then 3 as a 32-bit number).
alone="$(mktemp -d)"
trap 'rm -rf "$prefix" "$alone"' EXIT
cp -a "$(dirname "$program")/." "$alone/"
"$alone/quadrova-xls-read" "$source/tests/app/platform/sheet/data/three-sheets.xls" 1024 30 1048576 16384 250000 \
  >"$alone/answer" || fail "the installed .xls reader failed on a workbook"
[ "$(head -c 5 "$alone/answer" | od -An -tx1 | tr -d ' \n')" = "4e03000000" ] ||
  fail "the installed .xls reader did not answer the workbook's three sheets"

icon="$(value Icon)"
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no $size px icon $icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"

mime="$prefix/share/mime/packages/quadrova-solo.xml"
[ -f "$mime" ] || fail "no document types at $mime"
xmllint --noout "$mime" || fail "the document types are not well-formed"
IFS=';' read -r -a types <<<"$(value MimeType)"
for type in "${types[@]}"; do
  [ -n "$type" ] || continue
  grep -q "<mime-type type=\"$type\">" "$mime" || fail "the entry's type $type is not defined"
done
grep -q '<glob pattern="\*.q6d"/>' "$mime" || fail "no type for .q6d documents"
echo "installed entry, command, icons and document types are in place"
