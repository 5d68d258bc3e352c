#!/usr/bin/env bash
# Play a little through the driver (crates drop from the queue, are opened by
# taps, two equal elements merge by a drag, the field earns crystals), then:
#  - a restart (quitting as the player would) brings back the same field,
#    elements, discovery, balances and queue;
#  - a kill (no quitting work) brings back everything the script did before
#    it: headless play commits at a real-time pace, and always before a kill.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
run() { "$bin" --headless --data-dir "$dir/data" --seed 11 "$@"; }

# Ten crates for a 3 x 3 field with eight free cells: two must wait in the queue.
box='{"type":1,"elementId":{"type":0,"index":0,"skin":0},"freeGoldBox":false}'
life='{"type":1,"elementId":{"type":1,"index":2,"skin":0},"freeGoldBox":false}'
chest='{"type":2,"elementId":null,"freeGoldBox":false}'
queue="[$box,$box,$life,$chest,$chest,$life,$chest,$chest,$box,$life]"
printf 'pref-set box_queue string %s\nrestart\nwait 1\ndump\n' "$queue" | run > "$dir/out1"

# Open the two inanimate boxes of index 0 and merge them.
python3 - "$dir/out1" > "$dir/play.script" <<'PY'
import json, sys
d = json.loads(open(sys.argv[1]).read().splitlines()[-1])
cells = [(x, y, c["element"]) for y, row in enumerate(d["field"]) for x, c in enumerate(row) if c["element"]]
assert len(cells) == 8, cells
assert len(d["queue"]) == 2, d["queue"]
boxes = [(x, y) for x, y, e in cells if e["box"] == 1 and e["type"] == 0 and e["index"] == 0]
assert len(boxes) == 2, cells
(ax, ay), (bx, by) = boxes
# The merge discovers the next element: its dialog is closed before the restart.
print(f"tap {ax} {ay}\ntap {bx} {by}\nwait 0.5\ndrag {ax} {ay} {bx} {by}\nwait 1\nclick MessageBoxNewElement/btnOk\nwait 0.5")
PY
cat >> "$dir/play.script" <<'S'
wait 6
dump
restart
dump
frames 30
dump
pref-set written_before_kill int 1
kill
dump
pref written_before_kill
S
run --script "$dir/play.script" > "$dir/out2"

python3 - "$dir/out2" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
before, restarted, played, killed = (json.loads(l) for l in lines[:4])
def norm(d):
    d = dict(d)
    d.pop("time")
    d["field"] = [[dict(c, element=(None if c["element"] is None else
                                    {k: v for k, v in c["element"].items() if k != "state"}))
                   for c in row] for row in d["field"]]
    return d
# The merge happened and the field earned crystals before the restart.
assert before["maxUnlocked"]["Inanimate"] >= 1, before["maxUnlocked"]
elements = [c["element"] for row in before["field"] for c in row if c["element"]]
assert any(e["type"] == 0 and e["index"] == 1 and e["box"] == 0 for e in elements), elements
assert before["resources"]["Inanimate"] > 0, before["resources"]
assert len(before["queue"]) == 1, before["queue"]  # the merge freed a cell: one more crate dropped
assert norm(restarted) == norm(before), (norm(before), norm(restarted))
assert norm(killed) == norm(played), (norm(played), norm(killed))
assert json.loads(lines[4]) == {"key": "written_before_kill", "value": 1}, lines[4]
PY
echo "restart and kill ok"
