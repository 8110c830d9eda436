#!/usr/bin/env bash
# Every relative link of the README and of docs/ must lead to a file.
#   scripts/check-doc-links.sh [ROOT]
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 1
broken=0
checked=0
for page in README.md docs/*.md; do
  [ -f "$page" ] || continue
  dir="$(dirname "$page")"
  # Markdown links and pictures: ](target) or ](target "title").
  while IFS= read -r target; do
    target="${target%% *}"
    case "$target" in
      http://* | https://* | mailto:* | '#'*) continue ;;
    esac
    path="${target%%#*}"
    checked=$((checked + 1))
    if [ ! -e "$dir/$path" ]; then
      echo "$page: broken link $target"
      broken=$((broken + 1))
    fi
  done < <(grep -o '](\([^)]*\))' "$page" | sed -e 's/^](//' -e 's/)$//')
done
echo "$checked links checked, $broken broken"
[ "$broken" -eq 0 ]
