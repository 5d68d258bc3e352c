#!/usr/bin/env bash
# A game that is killed (no quit, no focus loss) pays offline earnings at its next
# start only for the time it was not running, never for the time played before the
# kill. The field earns 0.4 life and 0.2 inanimate crystals a second (as in
# offline_return); t seconds away pay the income of t + 60 s (half the income of
# t/60 + 1 minutes, doubled by the VIP benefit).
#  - 90 s of play, then killed and started again at once: no offline earnings;
#  - 30 s more of play, the game stopped for 30 minutes (no frames), killed and
#    started: the earnings of 1800 s, not of 1830 s or more.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

el() { printf '{"x":%d,"y":%d,"id":{"type":%d,"index":0,"skin":0},"box":0}' "$1" "$2" "$3"; }
elements="[$(el 1 0 1),$(el 2 0 1),$(el 0 1 0)]"
cat > "$dir/play.script" <<S
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [4,4]
pref-set elements_v2 string $elements
frames 1
kill
wait 90
kill
wait 1
dump
wait 30
clock 1800
kill
wait 1
dump
click MessageBoxOfflineEarnings/btnClose
wait 1
dump
S
"$bin" --headless --data-dir "$dir/data" --seed 3 --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
grep -q 'not interactable' "$dir/err" && fail "a click missed: $(cat "$dir/err")"

python3 - "$dir/out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{\"time\"")]
assert len(dumps) == 3, len(dumps)
played, away, taken = dumps
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
dlg = "MessageBoxOfflineEarnings"
if dlg in played["dialogs"]:
    fail("the 90 s played before the kill were paid as time away")
if away["dialogs"] != [dlg]:
    fail(f"30 minutes away: dialogs {away['dialogs']}")
# Paid = the income of 1800 + 60 s (up to a second more: the play time is kept a
# second fresh) plus whole profit ticks (4 life, 2 inanimate each) of the second
# after the close.
for kind, income, tick in (("Life", 0.4, 4), ("Inanimate", 0.2, 2)):
    got = taken["resources"][kind] - away["resources"][kind]
    if not any(1860 * income - 1e-3 <= got - n * tick <= 1861 * income + 1e-3 for n in range(3)):
        fail(f"paid {got} {kind}, not the earnings of 1800 s away")
PY
echo "offline earnings after a kill ok"
