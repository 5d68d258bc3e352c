#!/usr/bin/env bash
# The crate dialog through the driver: a bonus chest on the field opens it; the
# back key during the draw leaves it open; a kill while the light flashes keeps
# the drawn element (the chest does not come back to be drawn again); a kill
# right after a watched video keeps the evolved element; OK takes it.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
source "$(dirname "$0")/lib/saved_game.bash"
# A 3 x 3 field at level 2 with one bonus chest of index 1 on cell (1, 1); the
# shop sells living and inanimate elements up to index 7.
setup() { saved_game '[{"x":1,"y":1,"id":{"type":0,"index":1,"skin":0},"box":3}]'; }
{
  setup
  echo "tap 1 1"
  echo "frames 30"
  echo "back"
  echo "dump"            # 0: open, the draw runs; back changed nothing
  echo "wait 3"
  echo "dump"            # 1: the light flashes (or is about to)
  echo "pref elements_v2"
  echo "kill"
  echo "dump"            # 2: after the kill
  echo "tap 1 1"
  echo "frames 30"
  echo "dump"            # 3: a tap on the element opens nothing
} > "$dir/flash"
"$bin" --headless --data-dir "$dir/a" --seed 4 --script "$dir/flash" > "$dir/flash.out" 2> "$dir/flash.err" ||
  { echo "the run failed:"; cat "$dir/flash.err"; exit 1; }

{
  setup
  echo "tap 1 1"
  echo "wait 7"
  echo "dump"            # 0: the offer is up
  echo "click MessageBoxBonusCrateNewUI/btnWatchVideo"
  echo "wait 6.5"
  echo "dump"            # 1: one step won
  echo "kill"
  echo "dump"            # 2: after the kill
  echo "tap 1 1"
  echo "frames 30"
  echo "dump"            # 3
} > "$dir/step"
"$bin" --headless --data-dir "$dir/b" --seed 4 --script "$dir/step" > "$dir/step.out" 2> "$dir/step.err" ||
  { echo "the run failed:"; cat "$dir/step.err"; exit 1; }
if grep -q "not interactable\|no UI object\|ambiguous" "$dir/step.err"; then
  echo "a dialog button could not be clicked:"; cat "$dir/step.err"; exit 1
fi

{
  setup
  echo "tap 1 1"
  echo "wait 7"
  echo "ads none"
  echo "click MessageBoxBonusCrateNewUI/btnWatchVideo"
  echo "wait 1"
  echo "click MessageBoxBonusCrateNewUI/btnOk"
  echo "wait 2"
  echo "dump"            # 0: taken without a video
} > "$dir/take"
"$bin" --headless --data-dir "$dir/c" --seed 4 --script "$dir/take" > "$dir/take.out" 2> "$dir/take.err" ||
  { echo "the run failed:"; cat "$dir/take.err"; exit 1; }
if grep -q "not interactable\|no UI object\|ambiguous" "$dir/take.err"; then
  echo "a dialog button could not be clicked:"; cat "$dir/take.err"; exit 1
fi

python3 - "$dir" <<'PY'
import json, sys
d = sys.argv[1]
def dumps(name):
    return [json.loads(l) for l in open(d + "/" + name) if l.startswith('{"time"')]
def prefs(name):
    return [json.loads(l) for l in open(d + "/" + name) if l.startswith('{"key"')]
def cell(dump):
    return dump["field"][1][1]["element"]

f = dumps("flash.out")
assert f[0]["dialogs"] == ["MessageBoxBonusCrateNewUI"], ("back closed the draw", f[0]["dialogs"])
assert cell(f[0])["box"] == 0, "the draw's result is not on the chest's cell"
drawn = cell(f[0])["index"]
assert 1 <= drawn <= 6, drawn
saved = json.loads(prefs("flash.out")[0]["value"])
assert [(e["id"]["index"], e["box"]) for e in saved] == [(drawn, 0)], saved
assert f[2]["dialogs"] == [], f[2]["dialogs"]
assert cell(f[2])["box"] == 0 and cell(f[2])["index"] == drawn, "the kill brought the chest back"
assert f[3]["dialogs"] == [], "a drawn element opened the crate dialog again"

s = dumps("step.out")
before = cell(s[0])["index"]
assert cell(s[1])["index"] == before + 1, (before, cell(s[1]))
assert cell(s[2])["index"] == before + 1 and cell(s[2])["box"] == 0, ("the step was lost to the kill", cell(s[2]))
assert s[3]["dialogs"] == [], s[3]["dialogs"]

t = dumps("take.out")
assert t[0]["dialogs"] == [] and cell(t[0])["box"] == 0, t[0]["dialogs"]
print("drawn %d; evolved %d -> %d; taken without a video" % (drawn, before, before + 1))
PY
echo "crate dialog ok"
