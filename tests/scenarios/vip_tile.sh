#!/usr/bin/env bash
# The VIP tile through the driver: four periods of 8640 s after the first start
# the tile holds four coins; a tap on cell (0, 0) opens the claim view, the
# claim pays them and survives a kill straight after; the next tap finds no coin
# and opens the waiting view, whose claim button is hidden and whose close
# button closes it.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

cat > "$dir/play.script" <<S
frames 1
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set tutorial_complete int 1
kill
clock 34560
wait 61
dump
tap 0 0
wait 1
dump
click MessageVipCoins/btnClaim
frames 1
kill
wait 1
dump
tap 0 0
wait 1
dump
click MessageVipCoins/btnClaim
click MessageVipCoins/btnClose
wait 1
dump
S
"$bin" --headless --data-dir "$dir/data" --seed 3 --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
[ "$(grep -c 'not interactable' "$dir/err")" = 1 ] || fail "only the waiting view's claim should miss: $(cat "$dir/err")"
grep -q 'line 20: MessageVipCoins/btnClaim is not interactable' "$dir/err" || fail "the waiting view showed a claim: $(cat "$dir/err")"

python3 - "$dir/out" <<'PY' || exit 1
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{\"time\"")]
assert len(dumps) == 5, len(dumps)
before, opened, claimed, waiting, closed = dumps
assert opened["dialogs"] == ["MessageVipCoins"], opened["dialogs"]
assert claimed["coins"] == before["coins"] + 4, (before["coins"], claimed["coins"])
assert claimed["dialogs"] == [], claimed["dialogs"]
assert waiting["dialogs"] == ["MessageVipCoins"], waiting["dialogs"]
assert waiting["coins"] == claimed["coins"]
assert closed["dialogs"] == [], closed["dialogs"]
PY
echo ok
