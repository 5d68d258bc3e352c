#!/usr/bin/env bash
# The coin shop through the driver, killed at every point that matters:
#  - a watched gift video counts at once: a kill during the row's animation keeps it;
#  - a gift claim is whole in its frame: a kill during the box's animation keeps the
#    coins, the reset counter, the first-gift flag and the next claim time, and the
#    gift cannot be claimed again; a kill before the claim leaves it due;
#  - a time warp pays its crystals in the purchase frame: a kill before the result
#    panel's OK keeps them, and nothing more is paid after.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
run() { "$bin" --headless --data-dir "$dir/data" --seed 5 "$@"; }
num() { python3 -c 'import json,sys; v=json.loads(sys.stdin.read().splitlines()[-1])["value"]; print(0 if v is None else v)'; }

# Coins to spend, and one living element on the field so that a warp pays crystals.
life='{"type":1,"elementId":{"type":1,"index":3,"skin":0},"freeGoldBox":false}'
printf 'pref-set coins string 40\npref-set box_queue string [%s]\nrestart\nwait 1\ndump\n' "$life" | run > "$dir/out1"
python3 - "$dir/out1" > "$dir/open.script" <<'PY'
import json, sys
d = json.loads(open(sys.argv[1]).read().splitlines()[-1])
cells = [(x, y) for y, row in enumerate(d["field"]) for x, c in enumerate(row) if c["element"]]
assert len(cells) == 1, cells
x, y = cells[0]
print(f"tap {x} {y}\nwait 1")
PY
run --script "$dir/open.script" > /dev/null

# a) One video, killed 0.1 s after it was watched (the row animates for about 2 s).
printf 'wait 1\nclick CoinsIndicator\nframes 3\nclick rewarded_collector/buyButton\nwait 5.1\nkill\npref rewarded_collector_counter\n' \
  | run > "$dir/out_a"
test "$(num < "$dir/out_a")" = 1 || { echo "the watched video was lost: $(cat "$dir/out_a")"; exit 1; }

# b) Two more videos; the gift is due. A kill before the claim leaves it due.
printf 'wait 1\nclick CoinsIndicator\nframes 3\nclick rewarded_collector/buyButton\nwait 8\nclick rewarded_collector/buyButton\nwait 8\nkill\npref rewarded_collector_counter\n' \
  | run > "$dir/out_b"
test "$(num < "$dir/out_b")" = 3 || { echo "the gift is not due: $(cat "$dir/out_b")"; exit 1; }

# c) Claim, and kill in the middle of the box's 2 s animation.
cat > "$dir/claim.script" <<'S'
wait 1
dump
click CoinsIndicator
frames 3
click MessageBoxCoinShop/claim
frames 30
kill
dump
pref rewarded_collector_counter
pref rewarded_collector_first
pref REWARDED_COLLECT_TIME
wait 1
click CoinsIndicator
frames 3
click MessageBoxCoinShop/claim
wait 3
dump
S
run --script "$dir/claim.script" > "$dir/out_c" 2> "$dir/err_c"
python3 - "$dir/out_c" "$dir/err_c" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
before, killed, counter, first, stamp, after = lines
assert killed["coins"] == before["coins"] + 5, (before["coins"], killed["coins"])
assert counter["value"] == 0, counter
assert first["value"] == 1, first
assert stamp["value"] not in (None, "", "0"), stamp
# The second claim after the kill does nothing: the panel is gone, the coins stay.
assert after["coins"] == killed["coins"], (killed["coins"], after["coins"])
assert "MessageBoxCoinShop/claim is not interactable" in open(sys.argv[2]).read()
PY

# d) A time warp, killed before the panel's OK: its crystals stay, and nothing more comes.
cat > "$dir/warp.script" <<'S'
wait 1
dump
click CoinsIndicator
frames 3
click time_warp_4h/buyButton
frames 2
kill
dump
frames 2
dump
S
run --script "$dir/warp.script" > "$dir/out_d"
python3 - "$dir/out_d" <<'PY'
import json, sys
before, killed, later = (json.loads(l) for l in open(sys.argv[1]).read().splitlines())
assert killed["coins"] == before["coins"] - 3, (before["coins"], killed["coins"])
gained = killed["resources"]["Life"] - before["resources"]["Life"]
assert gained > 1000, gained  # four hours of the element's income, boosted
assert killed["dialogs"] == [], killed["dialogs"]
# Two frames more pay at most two frames of income, no second warp.
assert later["resources"]["Life"] - killed["resources"]["Life"] < gained / 1000, later["resources"]
PY
echo ok
