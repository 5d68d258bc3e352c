#!/usr/bin/env bash
# Ten merges raise the level to 2 and queue the level-up dialog; "claim" pays
# the new level's crystals (the boosted income of twice its threshold) and one
# coin. With adverts ready, the video button of the next level-up pays double
# once the video has played to its end.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

el() { printf '{"x":%d,"y":%d,"id":{"type":0,"index":0,"skin":0},"box":0}' "$1" "$2"; }
# Every cell but the VIP tile at (0, 0).
eight="[$(el 1 0),$(el 2 0),$(el 0 1),$(el 1 1),$(el 2 1),$(el 0 2),$(el 1 2),$(el 2 2)]"
four="[$(el 1 0),$(el 2 0),$(el 0 1),$(el 1 1)]"
two="[$(el 1 0),$(el 2 0)]"
# A 3 x 3 field holding the elements $1 (no discoveries: the first indices are
# known), written while the game runs and read by a start after a kill (a quit
# would save the running field over it).
field() {
  cat <<S
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [4,4]
pref-set elements_v2 string $1
frames 1
kill
wait 1
S
}
merge() { printf 'drag %d %d %d %d\nwait 0.5\n' "$@"; }

{
  field "$eight"
  merge 1 0 2 0; merge 0 1 1 1; merge 2 1 0 2; merge 1 2 2 2
  field "$eight"
  merge 1 0 2 0; merge 0 1 1 1; merge 2 1 0 2; merge 1 2 2 2
  field "$four"
  merge 1 0 2 0
  echo dump          # nine merges
  merge 0 1 1 1
  echo dump          # ten
  echo 'click MessageBoxLevelUp/btnX1'
  echo dump
  echo 'wait 1'
  echo dump
  # The next level-up, one merge away, taken with a video.
  echo 'pref-set experience string {"level":2,"experience":19.5}'
  field "$two"
  echo 'ads ready'
  merge 1 0 2 0
  echo dump
  echo 'click MessageBoxLevelUp/btnX2'
  echo 'wait 2'
  echo dump
  echo 'wait 4'
  echo dump
} > "$dir/play.script"

"$bin" --headless --data-dir "$dir/data" --seed 5 --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
grep -q 'not interactable' "$dir/err" && fail "a click missed: $(cat "$dir/err")"

python3 - "$dir/out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{\"time\"")]
assert len(dumps) == 7, len(dumps)
nine, ten, claimed, later, up3, playing, watched = dumps
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
if nine["level"] != 1 or nine["experience"] != 9 or nine["dialogs"]:
    fail(f"after nine merges: level {nine['level']}, experience {nine['experience']}, dialogs {nine['dialogs']}")
if ten["level"] != 2 or ten["experience"] != 0:
    fail(f"after ten merges: level {ten['level']}, experience {ten['experience']}")
if "MessageBoxLevelUp" not in ten["dialogs"]:
    fail(f"the level-up dialog is not queued: {ten['dialogs']}")
# The field pays 2 inanimate elements of index 1: 2 x 2.05 crystals per 5 s tick.
tick = 2 * 2.05 * 2  # with the VIP multiplier
reward = 2 * 2.05 / 5 * (2 * 20) * 2
got = claimed["resources"]["Inanimate"] - ten["resources"]["Inanimate"]
if not (abs(got - reward) < 1e-6 or abs(got - reward - tick) < 1e-6):
    fail(f"claim paid {got} inanimate crystals, not {reward}")
if claimed["resources"]["Life"] != ten["resources"]["Life"]:
    fail("claim paid life crystals without life income")
if claimed["coins"] - ten["coins"] != 1:
    fail(f"claim paid {claimed['coins'] - ten['coins']} coins")
if "MessageBoxLevelUp" in later["dialogs"]:
    fail(f"the dialog is still there: {later['dialogs']}")
if later["coins"] != claimed["coins"]:
    fail("paid twice")
if up3["level"] != 3 or "MessageBoxLevelUp" not in up3["dialogs"]:
    fail(f"the next level-up: level {up3['level']}, dialogs {up3['dialogs']}")
if playing["coins"] != up3["coins"]:
    fail("the video paid before its end")
one = 2.05 * 2  # one element of index 1 per tick, with the VIP multiplier
reward3 = 2.05 / 5 * (2 * 32) * 2
got = watched["resources"]["Inanimate"] - up3["resources"]["Inanimate"]
ticks = round((got - 2 * reward3) / one)
if ticks < 0 or ticks > 2 or abs(got - 2 * reward3 - ticks * one) > 1e-6:
    fail(f"the video paid {got} inanimate crystals, not twice {reward3}")
if watched["coins"] - up3["coins"] != 2:
    fail(f"the video paid {watched['coins'] - up3['coins']} coins, not 2")
if "MessageBoxLevelUp" in watched["dialogs"]:
    fail("the dialog stayed after the video")
PY
echo "levels ok"
