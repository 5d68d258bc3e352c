#!/usr/bin/env bash
# From a saved game with crystals, the player opens the element shop with the
# footer's shop button, buys an element of each kind and a tile; the elements
# arrive as crates, and the purchase counts and balances survive a restart.
# A full field offers the buy-tile dialog, and an element among the newest of
# its kind dragged off the field is only thrown away after a Yes. Without living
# crystals, a second tap on an inanimate element (after its red flash) shows the
# hint bubble under that counter, whose multiplier button opens the coin shop;
# left alone, the bubble goes by itself.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
run() { "$bin" --headless --data-dir "$dir/data" --seed 5 "$@"; }

# A saved game: $1 the field's elements, $2 the living crystals (5000 when not given).
saved() {
  cat <<S
pref-set tutorial_complete int 1
pref-set tutorial05 int 1
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [6,7]
pref-set Inanimate string 5000
pref-set Life string ${2:-5000}
pref-set elements_v2 string $1
frames 1
kill
wait 1
S
}

{
  saved '[]'
  echo "click ShopButton"
  echo "wait 1.5"
  echo "click Element_Inanimate_1/button"   # 150 living crystals
  echo "click Element_Life_2/button"        # 280 inanimate crystals
  echo "wait 1"
  echo "click CrystalShopUI/backBtn"
  echo "wait 1"
  echo "click BuyTileButton"
  echo "wait 0.5"
  echo "dump"
  echo "click MessageBoxBuyTile/buttonOk"
  echo "wait 1"
  echo "dump"
  echo "pref element_purchases"
  echo "restart"
  echo "wait 1"
  echo "dump"
  echo "pref element_purchases"
} > "$dir/buy.script"
run --script "$dir/buy.script" > "$dir/buy.out" 2> "$dir/buy.err" || fail "buy run: $(cat "$dir/buy.err")"
grep -q "not interactable" "$dir/buy.err" && fail "a click found nothing to press: $(cat "$dir/buy.err")"

python3 - "$dir/buy.out" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]).read().splitlines() if l.startswith("{")]
dumps = [l for l in lines if "field" in l]
prefs = [l for l in lines if "key" in l]
tile_open, bought, restarted = dumps
assert tile_open["dialogs"] == ["MessageBoxBuyTile"], tile_open["dialogs"]
def crates(d):
    return sorted((c["element"]["type"], c["element"]["index"]) for row in d["field"] for c in row if c["element"])
def cells(d):
    return sum(1 for row in d["field"] for c in row if c["type"] in (0, 1, 2))
assert crates(bought) == [(0, 1), (1, 2)], crates(bought)
assert cells(bought) == 10, cells(bought)
# Elements: 150 living and 280 inanimate crystals; the tile 10 of its kind.
res = bought["resources"]
assert sorted([res["Inanimate"], res["Life"]]) == sorted([4720 - 10, 4850]) or \
       sorted([res["Inanimate"], res["Life"]]) == sorted([4720, 4850 - 10]), res
assert bought["dialogs"] == [], bought["dialogs"]
assert restarted["resources"] == res, (restarted["resources"], res)
assert crates(restarted) == crates(bought)
assert cells(restarted) == 10
counts = [json.loads(p["value"]) for p in prefs]
for c in counts:
    assert c[0][1] == 1 and c[1][2] == 1 and sum(map(sum, c)) == 2, c
PY

# A full field: an element bought in the shop finds no room and the buy-tile dialog opens.
el() { printf '{"x":%d,"y":%d,"id":{"type":%d,"index":%d,"skin":0},"box":0}' "$@"; }
full="[$(el 1 0 0 5),$(el 2 0 1 0),$(el 0 1 1 2),$(el 1 1 0 3),$(el 2 1 1 1),$(el 0 2 0 2),$(el 1 2 1 3),$(el 2 2 0 0)]"
{
  saved "$full"
  echo "click ShopButton"
  echo "wait 1.5"
  echo "click Element_Inanimate_1/button"
  echo "wait 0.5"
  echo "dump"
  echo "click MessageBoxBuyTile/buttonCancel"
  echo "wait 1"
  echo "click CrystalShopUI/backBtn"
  echo "wait 1"
  echo "drag-out 1 0"          # inanimate index 5: among the four newest of six
  echo "wait 0.5"
  echo "dump"
  echo "click MessageBoxDestroyElement/btnCancel"
  echo "wait 1"
  echo "dump"
  echo "drag-out 1 0"
  echo "wait 0.5"
  echo "click MessageBoxDestroyElement/btnYes"
  echo "wait 1"
  echo "dump"
} > "$dir/full.script"
run --script "$dir/full.script" > "$dir/full.out" 2> "$dir/full.err" || fail "full run: $(cat "$dir/full.err")"
python3 - "$dir/full.out" <<'PY' || exit 1
import json, sys
full, asking, cancelled, destroyed = [json.loads(l) for l in open(sys.argv[1]).read().splitlines() if l.startswith("{")]
assert full["dialogs"] == ["MessageBoxBuyTile"], full["dialogs"]
assert asking["dialogs"] == ["MessageBoxDestroyElement"], asking["dialogs"]
assert cancelled["dialogs"] == [], cancelled["dialogs"]
e = cancelled["field"][0][1]["element"]
assert e and e["type"] == 0 and e["index"] == 5 and e["state"] == 0, e
assert destroyed["field"][0][1]["element"] is None, destroyed["field"][0][1]
PY

# The hint bubble: its button opens the coin shop; three seconds later it has gone.
bubble() {
  saved '[]' 0
  echo "click ShopButton"
  echo "wait 1.5"
  echo "click Element_Inanimate_1/button"   # flashes: no living crystals
  echo "wait 1"
  echo "click Element_Inanimate_1/button"   # the bubble
  echo "wait 0.5"
}
{
  bubble
  echo "click HowToGetResBubble/root/buttonMult"
  echo "wait 1"
  echo "dump"
} > "$dir/bubble.script"
run --script "$dir/bubble.script" > "$dir/bubble.out" 2> "$dir/bubble.err" || fail "bubble run: $(cat "$dir/bubble.err")"
grep -q "not interactable" "$dir/bubble.err" && fail "the bubble's button found nothing to press: $(cat "$dir/bubble.err")"
{
  bubble
  echo "wait 4"
  echo "click HowToGetResBubble/root/buttonSpeed"
  echo "wait 1"
  echo "dump"
} > "$dir/bubble_gone.script"
run --script "$dir/bubble_gone.script" > "$dir/bubble_gone.out" 2> "$dir/bubble_gone.err" ||
  fail "bubble_gone run: $(cat "$dir/bubble_gone.err")"
grep -q "buttonSpeed is not interactable" "$dir/bubble_gone.err" ||
  fail "the bubble's button still answered after it went: $(cat "$dir/bubble_gone.err")"
python3 - "$dir/bubble.out" "$dir/bubble_gone.out" <<'PY' || exit 1
import json, sys
last = [[json.loads(l) for l in open(f).read().splitlines() if l.startswith("{")][-1] for f in sys.argv[1:]]
assert last[0]["dialogs"] == ["MessageBoxCoinShop"], last[0]["dialogs"]
assert last[0]["resources"]["Life"] == 0, last[0]["resources"]
assert last[1]["dialogs"] == [], last[1]["dialogs"]
PY
echo ok
