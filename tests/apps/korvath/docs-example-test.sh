#!/bin/sh
# The example scene of docs/scene-format.md (the json block after its "example scene" marker)
# passes the load check and plays two seconds with no warning or error.
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/<!-- example scene/ {found = 1; next}
     found && /^```json/ {inside = 1; next}
     inside && /^```/ {exit}
     inside {print}' docs/scene-format.md > "$work/hello.json"
[ -s "$work/hello.json" ] || { echo "FAIL: no example scene in docs/scene-format.md" >&2; exit 1; }
"$runner" --check "$work/hello.json" || { echo "FAIL: the example scene does not pass the check" >&2; exit 1; }
"$runner" "$work/hello.json" --seconds 2 --log "$work/log" --data-dir "$work/data" ||
  { echo "FAIL: the example scene does not play" >&2; exit 1; }
if grep -E "^(warning|error)" "$work/log" >&2; then
  echo "FAIL: the example scene logs warnings or errors" >&2
  exit 1
fi
echo "the example scene plays"
