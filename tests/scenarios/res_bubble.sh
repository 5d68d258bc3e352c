#!/usr/bin/env bash
# In the element shop without living crystals, a tap on an inanimate element
# flashes its row; the next tap shows the hint bubble under the living crystals'
# counter, whose multiplier button opens the coin shop. Left alone, the bubble
# goes by itself and its buttons no longer answer.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
run() { "$bin" --headless --data-dir "$dir/data" --seed 5 "$@"; }

saved() {
  cat <<S
pref-set tutorial_complete int 1
pref-set tutorial05 int 1
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [6,7]
pref-set Inanimate string 5000
pref-set Life string 0
pref-set elements_v2 string []
frames 1
kill
wait 1
click ShopButton
wait 1.5
click Element_Inanimate_1/button
wait 1
click Element_Inanimate_1/button
wait 0.5
S
}

{
  saved
  echo "click HowToGetResBubble/root/buttonMult"
  echo "wait 1"
  echo "dump"
} > "$dir/open.script"
run --script "$dir/open.script" > "$dir/open.out" 2> "$dir/open.err" || fail "open run: $(cat "$dir/open.err")"
grep -q "not interactable" "$dir/open.err" && fail "a click found nothing to press: $(cat "$dir/open.err")"
python3 - "$dir/open.out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]).read().splitlines() if l.startswith("{")]
assert dumps[-1]["dialogs"] == ["MessageBoxCoinShop"], dumps[-1]["dialogs"]
assert dumps[-1]["resources"]["Life"] == 0, dumps[-1]["resources"]
PY

{
  saved
  echo "wait 4"
  echo "click HowToGetResBubble/root/buttonSpeed"
  echo "wait 1"
  echo "dump"
} > "$dir/gone.script"
run --script "$dir/gone.script" > "$dir/gone.out" 2> "$dir/gone.err" || fail "gone run: $(cat "$dir/gone.err")"
grep -q "buttonSpeed is not interactable" "$dir/gone.err" || fail "the bubble's button still answered after it went: $(cat "$dir/gone.err")"
python3 - "$dir/gone.out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]).read().splitlines() if l.startswith("{")]
assert dumps[-1]["dialogs"] == [], dumps[-1]["dialogs"]
PY
echo "ok"
