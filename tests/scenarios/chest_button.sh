#!/usr/bin/env bash
# The chest button through the driver: tapping it fills it far faster than time
# alone (every tap adds the configured boost), and once full it drops one
# standard chest (box 2) onto the empty start field and starts again. A returning
# player's button: the first run restarts at once, so the first tutorial is over.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
{
  echo "frames 1"
  echo "restart"
  echo "dump"
  for i in $(seq 1 12); do
    echo "click ChestButton"
    echo "frames 2"
    echo "dump"
  done
  echo "quit"
} > "$dir/script"
"$bin" --headless --data-dir "$dir/data" --seed 5 --script "$dir/script" > "$dir/out" 2> "$dir/err" ||
  { echo "the run failed:"; cat "$dir/err"; exit 1; }
if grep -q "not interactable\|no UI object\|ambiguous" "$dir/err"; then
  echo "the chest button could not be clicked:"; cat "$dir/err"; exit 1
fi
python3 - "$dir/out" <<'PY'
import json, sys
dumps = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
assert len(dumps) == 13, len(dumps)
def chests(d):
    return [c["element"] for row in d["field"] for c in row
            if c["element"] is not None and c["element"]["box"] == 2]
def elements(d):
    return [c["element"] for row in d["field"] for c in row if c["element"] is not None]
assert elements(dumps[0]) == [], "the start field must be empty"
first = next((i for i, d in enumerate(dumps) if chests(d)), None)
assert first is not None, "no chest dropped after 12 taps"
# The configured boost is 0.12 a tap: the ninth tap fills it (time adds a little).
assert 8 <= first <= 9, "the chest dropped after %d taps" % first
# Far sooner than filling by time alone (12 s).
assert dumps[first]["time"] < 2, dumps[first]["time"]
# Exactly one chest, and it stays the only element while the button fills again.
for d in dumps[first:]:
    assert len(chests(d)) == 1 and len(elements(d)) == 1, elements(d)
print("chest dropped after %d taps at %.2f s" % (first, dumps[first]["time"]))
PY
echo "chest button ok"
