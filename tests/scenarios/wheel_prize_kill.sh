#!/usr/bin/env bash
# The wheel's prize cannot be lost to a kill nor paid twice. Each free spin
# (a five-second video, then a five-second turn) saves its prize at once:
#  - killed while the wheel turns: the next start pays it, and the free spin is gone;
#  - the back key on the prize panel closes the wheel and pays it;
#  - the back key while the wheel turns does nothing; OK pays, a kill after it
#    pays nothing more.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

cat > "$dir/play.script" <<S
frames 1
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set tutorial_complete int 1
pref-set max_unlocked string [4,4]
kill
wait 1
click WheelButton
wait 1
click MessageBoxWheelOfFortune/btnWatchVideo
wait 7
kill
wait 1
pref unused_spin_left
pref fortune_prize_list
click WheelButton
wait 1
click MessageBoxWheelOfFortune/btnWatchVideo
wait 12
back
wait 1
dump
pref unused_spin_left
click WheelButton
wait 1
click MessageBoxWheelOfFortune/btnWatchVideo
wait 7
back
wait 5
dump
click MessageBoxWheelOfFortune/prizeDialog/btnOk
wait 3
kill
wait 1
pref unused_spin_left
pref fortune_prize_list
S
"$bin" --headless --data-dir "$dir/data" --seed 5 --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
grep -q 'not interactable' "$dir/err" && fail "a click missed: $(cat "$dir/err")"
[ "$(grep -c 'WHEEL OF FORTUNE: paid' "$dir/err")" = 3 ] || fail "three spins, three prizes: $(grep 'WHEEL' "$dir/err")"
[ "$(grep -c 'won before the game stopped' "$dir/err")" = 1 ] || fail "only the first kill left a prize owed"

python3 - "$dir/out" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
prefs = [l for l in lines if "key" in l]
dumps = [l for l in lines if "time" in l]
spins = [p["value"] for p in prefs if p["key"] == "unused_spin_left"]
owed = [json.loads(p["value"]) for p in prefs if p["key"] == "fortune_prize_list"]
assert spins == [2, 1, 0], spins
assert all(o["prizeList"] == [] for o in owed), owed
closed_by_back, turning = dumps
assert closed_by_back["dialogs"] == [], closed_by_back["dialogs"]
assert turning["dialogs"] == ["MessageBoxWheelOfFortune"], turning["dialogs"]
PY
echo ok
