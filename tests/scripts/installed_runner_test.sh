#!/bin/sh
# Installs the runner and its content into a fresh prefix and plays a scene by name from a
# folder with no content of its own: the installed runner finds what was installed with it.
# Usage: installed_runner_test.sh BUILD_DIR
set -e
build=$1
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
cmake --install "$build" --prefix "$top/prefix" >/dev/null
test -x "$top/prefix/bin/korvath"
test -f "$top/prefix/share/korvath/content/scenes.json"
mkdir "$top/elsewhere" "$top/data"
cd "$top/elsewhere"
"$top/prefix/bin/korvath" game --frames 30 --data-dir "$top/data" --log "$top/log.txt"
test -s "$top/log.txt"
