#!/usr/bin/env bash
# What a player hears and feels on the field, read from the trace lines of the
# headless sound and haptics devices: a press gives a selection haptic, a crate
# landing thuds with a heavy impact, opening it chimes with a success haptic,
# a move slides, a merge pops with a success haptic, and throwing an element
# away puffs. With vibration off (the default) the sounds stay and no haptic is
# given.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
el() { printf '{"x":%d,"y":%d,"id":{"type":%d,"index":%d,"skin":0},"box":0}' "$@"; }
play() {
  cat <<S
pref-set tutorial_complete int 1
pref-set option_vibration int $1
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [8,8]
pref-set elements_v2 string [$(el 1 0 1 2),$(el 2 0 1 2),$(el 0 2 0 0)]
frames 1
kill
wait 1
drag 1 0 2 0
wait 1
drag 2 0 1 1
wait 1
drag-out 0 2
wait 1
S
  for i in $(seq 1 12); do echo "click ChestButton"; echo "frames 2"; done
  echo "wait 2"
  # The crate landed on some free cell: a tap on every cell opens it.
  for y in 0 1 2; do for x in 0 1 2; do echo "tap $x $y"; echo "frames 20"; done; done
}
for vibration in 1 0; do
  play $vibration > "$dir/script-$vibration"
  "$bin" --headless --trace --data-dir "$dir/data-$vibration" --seed 5 --script "$dir/script-$vibration" \
    > "$dir/out-$vibration" 2> "$dir/err-$vibration" || { echo "the run failed:"; tail "$dir/err-$vibration"; exit 1; }
done
grep -q "AUDIO: merge" "$dir/err-1" || { echo "no AUDIO lines at all"; exit 1; }
# Standard output carries no trace lines.
if grep -q "AUDIO:\|HAPTICS:" "$dir/out-1"; then echo "trace lines on standard output"; exit 1; fi
python3 - "$dir/err-1" "$dir/err-0" <<'PY'
import sys
def lines(f):
    return [l.strip() for l in open(f) if l.startswith(("AUDIO:", "HAPTICS:"))]
on, off = lines(sys.argv[1]), lines(sys.argv[2])
def has(seq, *want):
    # `want` appears in order within `seq`
    it = iter(seq)
    return all(any(x == w for x in it) for w in want)
assert has(on, "HAPTICS: selection", "AUDIO: merge", "HAPTICS: success"), on
assert has(on, "AUDIO: merge", "HAPTICS: selection", "AUDIO: move"), on
assert "AUDIO: destroy" in on, on
assert has(on, "AUDIO: landing", "HAPTICS: heavy impact"), on
assert has(on, "AUDIO: landing", "HAPTICS: success", "AUDIO: crate_open"), on
assert not [l for l in off if l.startswith("HAPTICS:")], off
for name in ("merge", "move", "destroy", "landing"):
    assert f"AUDIO: {name}" in off, (name, off)
PY
echo "field sound and haptics ok"
