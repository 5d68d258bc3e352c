#!/usr/bin/env bash
# A first run through the driver: the start field is 3 x 3 with the gold tile in
# its corner and nothing on it, every balance is 0, the VIP benefit makes the
# income multiplier 2, nothing is discovered, and the first field save writes the
# list texts of the field. The first tutorial starts at the first frame, its hand
# on the chest button.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
printf 'dump\nframes 1\npref tutorial_complete\ndump\nquit\n' | "$bin" --headless --data-dir "$dir/data" --seed 3 > "$dir/out"
python3 - "$dir/out" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
d = json.loads(lines[0])
types = [[c["type"] for c in row] for row in d["field"]]
assert types == [[2, 1, 0], [1, 0, 1], [0, 1, 0]], types
assert all(c["element"] is None for row in d["field"] for c in row), d["field"]
assert d["resources"] == {"Inanimate": 0, "Life": 0}, d["resources"]
assert d["coins"] == 0 and d["level"] == 1 and d["experience"] == 0, d
assert d["multiplier"] == {"constant": 2, "temporary": 0, "total": 2}, d["multiplier"]
assert d["maxUnlocked"] == {"Inanimate": -1, "Life": -1}, d["maxUnlocked"]
assert d["queue"] == [] and d["dialogs"] == [], d
assert d["tutorial"]["firstComplete"] is False, d["tutorial"]
assert json.loads(lines[1]) == {"key": "tutorial_complete", "value": 0}, lines[1]
later = json.loads(lines[2])
assert later["tutorial"] == {"firstComplete": False, "state": "TutorialStep01"}, later["tutorial"]
x, y = later["pointer"]
# The chest button stands in the middle of the footer of the 720 x 1280 screen.
assert abs(x - 360) < 2 and 1000 < y < 1280, later["pointer"]
PY
# Quitting saved the field.
rows=$(sqlite3 "$dir/data/prefs.sqlite3" "SELECT value FROM preferences WHERE key='field_rows'")
types=$(sqlite3 "$dir/data/prefs.sqlite3" "SELECT value FROM preferences WHERE key='field_types'")
[ "$rows" = "3,3,3," ] || { echo "field_rows: $rows"; exit 1; }
[ "$types" = "2,1,0,1,0,1,0,1,0," ] || { echo "field_types: $types"; exit 1; }
echo "first run dump ok"
