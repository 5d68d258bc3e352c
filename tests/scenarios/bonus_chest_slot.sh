#!/usr/bin/env bash
# The bonus-chest slot through the driver: at level 2, with one bonus chest
# bought in the shop, the slot offers a bonus chest after 15 s; a click on
# BonusChestSlot/btnBuy plays the advert, and once it has been watched the
# bonus chest drops onto the field (box 3); tapping it opens the crate dialog.
# A kill while the advert plays grants nothing; a tap while the slot is empty
# does nothing.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
source "$(dirname "$0")/lib/saved_game.bash"
setup() { saved_game '[]' coin_shop_bonus_chest_purchases int 1; }
{
  setup
  echo "click BonusChestSlot/btnBuy"   # nothing is on offer yet
  echo "frames 2"
  echo "dump"                          # 0
  echo "wait 16.5"
  echo "click BonusChestSlot/btnBuy"
  echo "wait 1"
  echo "dump"                          # 1: the advert plays, nothing granted yet
  echo "pref coin_shop_bonus_chest_purchases"
  echo "wait 6"
  echo "dump"                          # 2: granted
  echo "pref coin_shop_bonus_chest_purchases"
} > "$dir/grant"
"$bin" --headless --data-dir "$dir/a" --seed 2 --script "$dir/grant" > "$dir/grant.out" 2> "$dir/grant.err" ||
  { echo "the run failed:"; cat "$dir/grant.err"; exit 1; }
if grep -q "no UI object\|ambiguous" "$dir/grant.err"; then cat "$dir/grant.err"; exit 1; fi

{
  setup
  echo "wait 16.5"
  echo "click BonusChestSlot/btnBuy"
  echo "wait 1"
  echo "kill"
  echo "wait 8"
  echo "dump"                          # 0: killed during the advert
} > "$dir/killed"
"$bin" --headless --data-dir "$dir/b" --seed 2 --script "$dir/killed" > "$dir/killed.out" 2> "$dir/killed.err" ||
  { echo "the run failed:"; cat "$dir/killed.err"; exit 1; }

python3 - "$dir" <<'PY'
import json, sys
d = sys.argv[1]
def lines(name, head):
    return [json.loads(l) for l in open(d + "/" + name) if l.startswith(head)]
def bonus(dump):
    on_field = [c["element"] for r in dump["field"] for c in r if c["element"] and c["element"]["box"] == 3]
    return len(on_field) + sum(1 for q in dump["queue"] if q["type"] == 3)
g = lines("grant.out", '{"time"')
p = lines("grant.out", '{"key"')
assert bonus(g[0]) == 0 and bonus(g[1]) == 0, "a chest came before the advert was watched"
assert bonus(g[2]) == 1, ("no bonus chest after the advert", g[2]["field"], g[2]["queue"])
assert p[0]["value"] == 2 and p[1]["value"] == 3, p   # once on the tap, once on the grant
k = lines("killed.out", '{"time"')
assert bonus(k[0]) == 0, "a kill during the advert still granted a chest"
print("bonus chest granted after the advert; none after a kill")
PY
echo "bonus chest slot ok"
