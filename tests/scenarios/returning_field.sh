#!/usr/bin/env bash
# A returning player's field: a saved 4 x 4 field with eleven elements, loaded
# after a kill and again after a restart, in portrait and landscape, before and
# after the first tutorial. Every element is drawn on its cell (its dump screen
# position within a pixel of its cell's), and the field stands clear of the
# header and the footer, inside the screen.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
elements='['
for y in 0 1 2 3; do for x in 0 1 2 3; do
  [ $(( (x + y) % 3 )) -eq 2 ] && continue
  [ "$x$y" = "00" ] && continue
  elements+="{\"x\":$x,\"y\":$y,\"id\":{\"type\":$(( (x + y) % 2 )),\"index\":$(( (x * 3 + y) % 5 )),\"skin\":0},\"box\":0},"
done; done
elements="${elements%,}]"
script() {
  cat <<S
pref-set tutorial_complete int $1
pref-set field_rows string 4,4,4,4,
pref-set field_types string 2,1,0,1,1,0,1,0,0,1,0,1,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [5,5]
pref-set elements_v2 string $elements
frames 1
kill
wait 2
dump
restart
wait 2
dump
S
}
for size in 720x1280 1280x720 1024x768; do
  for tutorial in 0 1; do
    out="$dir/out-$size-$tutorial"
    script $tutorial | "$bin" --headless --size "$size" --data-dir "$dir/data-$size-$tutorial" --seed 5 > "$out" 2> "$dir/err" ||
      { echo "the run at $size failed:"; cat "$dir/err"; exit 1; }
    python3 - "$out" "$size" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
w, h = map(int, sys.argv[2].split("x"))
assert len(lines) == 2, lines
for when, line in zip(("after the kill", "after the restart"), lines):
    d = json.loads(line)
    field = d["field"]
    assert [len(r) for r in field] == [4, 4, 4, 4], field
    on = [c for r in field for c in r if c["element"]]
    assert len(on) == 10, (when, len(on))
    for y, row in enumerate(field):
        for x, c in enumerate(row):
            e = c["element"]
            if e and e["state"] == 0:
                dx, dy = e["screen"][0] - c["screen"][0], e["screen"][1] - c["screen"][1]
                assert abs(dx) <= 1 and abs(dy) <= 1, f"{sys.argv[2]} {when}: element on ({x},{y}) drawn at {e['screen']}, its cell at {c['screen']}"
    # One cell's size in pixels, from its neighbours.
    cell = field[0][1]["screen"][0] - field[0][0]["screen"][0]
    assert cell > 40, cell
    top = field[0][0]["screen"][1] - cell / 2
    bottom = field[3][0]["screen"][1] + cell / 2
    left = field[0][0]["screen"][0] - cell / 2
    right = field[0][3]["screen"][0] + cell / 2
    assert left >= 0 and right <= w, (sys.argv[2], when, left, right)
    # The header and the footer of the main screen keep to their ends of the screen.
    assert top >= 0.07 * h and bottom <= 0.9 * h, (sys.argv[2], when, top, bottom)
PY
  done
done
echo "returning field ok"
