#!/bin/sh
# scripts/play with a stand-in runner: it opens the window when there is a display, plays the
# scripted demo headless only when the runner says there is no usable display (status 3), and
# the demo plays in a data folder of its own that is gone afterwards.
set -u
top=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Records each call's arguments, answers --window with $WINDOW_STATUS, and notes the data
# folder a headless run was given while it runs (it must exist then).
cat > "$work/runner" <<'EOS'
#!/bin/sh
echo "$*" >> "$CALLS"
for a; do [ "$a" = --window ] && exit "$WINDOW_STATUS"; done
previous=
for a; do
  if [ "$previous" = --data-dir ]; then [ -d "$a" ] && echo "$a" > "$DEMO_DATA"; fi
  previous=$a
done
exit 0
EOS
chmod +x "$work/runner"

# play WINDOW_STATUS DISPLAY: runs scripts/play, leaves its status in $status.
play() {
  : > "$work/calls"
  rm -f "$work/demo-data"
  status=0
  env -u KORVATH_HEADLESS -u WAYLAND_DISPLAY CALLS="$work/calls" DEMO_DATA="$work/demo-data" \
    WINDOW_STATUS="$1" DISPLAY="$2" KORVATH_RUNNER="$work/runner" XDG_DATA_HOME="$work/user-data" \
    "$top/scripts/play" > "$work/out" 2>&1 || status=$?
  calls=$(wc -l < "$work/calls")
}

# The demo's data folder was a fresh one, not the player's, and it is gone now.
demo_played_apart() {
  [ -s "$work/demo-data" ] || { fail "$1: the demo had no data folder of its own"; return; }
  folder=$(cat "$work/demo-data")
  case "$folder" in "$work/user-data"*) fail "$1: the demo played in the player's data folder";; esac
  [ -e "$folder" ] && fail "$1: the demo's data folder $folder is left behind"
  grep -q -- "--input content/input/play.json" "$work/calls" || fail "$1: the demo ran without its script"
}

play 3 :0
[ "$status" -eq 0 ] || fail "no usable display: status $status"
[ "$calls" -eq 2 ] || fail "no usable display: $calls runs, expected the window then the demo"
demo_played_apart "no usable display"

play 2 :0
[ "$status" -eq 2 ] || fail "a scene that does not load: status $status, expected 2"
[ "$calls" -eq 1 ] || fail "a scene that does not load: $calls runs, expected no demo after it"
grep -q "headless" "$work/out" && fail "a scene that does not load: it said it plays headless"

play 0 :0
[ "$status" -eq 0 ] && [ "$calls" -eq 1 ] || fail "a game played in the window: status $status, $calls runs"

play 0 ""
[ "$status" -eq 0 ] && [ "$calls" -eq 1 ] || fail "no display at all: status $status, $calls runs"
grep -q -- "--window" "$work/calls" && fail "no display at all: it tried a window"
demo_played_apart "no display at all"

[ "$failures" -eq 0 ] && echo "scripts/play: all cases hold"
exit "$failures"
