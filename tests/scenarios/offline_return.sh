#!/usr/bin/env bash
# Offline earnings through the driver. The field earns 0.4 life and 0.2
# inanimate crystals a second (two living elements and one inanimate element of
# index 0, one crystal each per 5-second tick). Three hours away count the
# two-hour cap: half the income of 7200 s, shown and paid doubled by the VIP
# benefit (2880 life, 1440 inanimate):
#  - back in the app after three hours away (focus lost, then gained): the
#    dialog shows; its close button takes the amounts as they are;
#  - the game started again after three hours away (the player left, the system
#    ended the process): the dialog shows again; a video pays twice as much.
# An absence of a minute or less shows nothing. A game killed without quitting or
# losing the focus pays only for the time it was not running, never for the time
# played before the kill (t seconds away pay the income of t + 60 s: half the
# income of t/60 + 1 minutes, doubled):
#  - 90 s of play, killed and started again at once: nothing;
#  - 30 s more, the game stopped for 30 minutes (no frames), killed and started:
#    the earnings of 1800 s, not of 1830 s or more; killed again while they are
#    on offer, the next start offers them again; once taken, never again.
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
wait 2
dump
focus lost
clock 50
focus gained
wait 1
dump
focus lost
clock 10800
focus gained
wait 1
dump
click MessageBoxOfflineEarnings/btnClose
wait 1
dump
focus lost
clock 10800
kill
wait 1
dump
click MessageBoxOfflineEarnings/btnX2
wait 6
dump
wait 90
kill
wait 1
dump
wait 30
clock 1800
kill
wait 1
dump
kill
wait 1
dump
click MessageBoxOfflineEarnings/btnClose
wait 1
dump
kill
wait 1
dump
S
"$bin" --headless --data-dir "$dir/data" --seed 3 --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
grep -q 'not interactable' "$dir/err" && fail "a click missed: $(cat "$dir/err")"

python3 - "$dir/out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{\"time\"")]
assert len(dumps) == 11, len(dumps)
start, short, back, taken, restarted, watched, played, away, offered, taken_away, after = dumps
def fail(msg):
    print("FAIL:", msg); sys.exit(1)
dlg = "MessageBoxOfflineEarnings"
if dlg in start["dialogs"] or dlg in short["dialogs"]:
    fail(f"a short absence showed the dialog: {start['dialogs']}, {short['dialogs']}")
if back["dialogs"] != [dlg]:
    fail(f"three hours away: dialogs {back['dialogs']}")
# Paid amount = the doubled earnings plus whole profit ticks (4 life, 2 inanimate each).
def check(before, after, factor, what):
    for kind, amount, tick in (("Life", 2880, 4), ("Inanimate", 1440, 2)):
        got = after["resources"][kind] - before["resources"][kind]
        ticks = round((got - factor * amount) / tick)
        if ticks < 0 or ticks > 2 or abs(got - factor * amount - ticks * tick) > 1e-6:
            fail(f"{what}: paid {got} {kind}, not {factor} x {amount}")
check(back, taken, 1, "the close button")
if dlg in taken["dialogs"]:
    fail("the dialog stayed open")
if restarted["dialogs"] != [dlg]:
    fail(f"started again after three hours: dialogs {restarted['dialogs']}")
check(restarted, watched, 2, "the video")
if dlg in watched["dialogs"]:
    fail("the dialog stayed open after the video")
if dlg in played["dialogs"]:
    fail("the 90 s played before the kill were paid as time away")
if away["dialogs"] != [dlg]:
    fail(f"30 minutes away after a kill: dialogs {away['dialogs']}")
if offered["dialogs"] != [dlg]:
    fail(f"killed while the earnings were on offer: dialogs {offered['dialogs']}")
if dlg in after["dialogs"]:
    fail("the earnings were offered again after they were taken")
# Up to a second more than 1800 s (the play time is kept a second fresh), plus
# whole profit ticks of the second after the close.
for kind, income, tick in (("Life", 0.4, 4), ("Inanimate", 0.2, 2)):
    got = taken_away["resources"][kind] - offered["resources"][kind]
    if not any(1860 * income - 1e-3 <= got - n * tick <= 1861 * income + 1e-3 for n in range(3)):
        fail(f"after a kill: paid {got} {kind}, not the earnings of 1800 s away")
    if not 0 <= after["resources"][kind] - taken_away["resources"][kind] <= 2 * tick:
        fail(f"{kind} paid again after the kill: {taken_away['resources'][kind]} -> {after['resources'][kind]}")
PY
echo "offline earnings ok"
