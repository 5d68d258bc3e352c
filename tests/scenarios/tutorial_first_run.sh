#!/usr/bin/env bash
# A fresh first run played only by following the tutorial's hand through the
# driver: tap what it points at (the chest button, then the crate), drag along
# the way it shows, until the first merge. The first tutorial is then complete
# and the field's own rules hold in the same session: the chest button fills by
# time again and two equal elements merge by two taps.
# Later, with both lines at their fifth element and crystals to spend, the shop
# tutorial points at the shop button and then at a row of the open shop; buying
# the row under the hand ends it for good.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
python3 - "$bin" "$dir" <<'PY'
import json, math, subprocess, sys
binary, d = sys.argv[1], sys.argv[2]
err = open(d + "/err", "w")
p = subprocess.Popen([binary, "--headless", "--data-dir", d + "/data", "--seed", "5"],
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True)
def fail(msg):
    print("FAIL:", msg); p.kill(); sys.exit(1)
def cmd(c):
    p.stdin.write(c + "\n"); p.stdin.flush()
def read():
    line = p.stdout.readline()
    if not line: fail("the driver stopped: " + open(d + "/err").read())
    return json.loads(line)
def dump():
    cmd("dump"); return read()
def cells(s):
    for y, row in enumerate(s["field"]):
        for x, c in enumerate(row):
            yield x, y, c
def cell_size(s):
    a, b = s["field"][0][0]["screen"], s["field"][0][1]["screen"]
    return math.dist(a, b)
def cell_under(s, pt):
    """The cell whose centre the hand is on, or None."""
    best = min(cells(s), key=lambda c: math.dist(c[2]["screen"], pt))
    return best if math.dist(best[2]["screen"], pt) < 0.25 * cell_size(s) else None

cmd("frames 1")
seen, taps = [], 0
for turn in range(400):
    s = dump()
    state, hand = s["tutorial"]["state"], s["pointer"]
    if not seen or seen[-1] != state: seen.append(state)
    if state == "TutorialIdleState":
        break
    if hand is None: fail(f"no hand in {state}")
    under = cell_under(s, hand)
    if state == "TutorialStep01":
        if under is not None: fail(f"step 1 points at cell {under[:2]}, not the chest button")
        if hand[1] < 0.75 * 1280: fail(f"step 1 points at {hand}, above the footer")
        cmd("click ChestButton"); cmd("frames 2"); taps += 1
    elif state == "TutorialStep02":
        if under is None: fail(f"step 2 points at {hand}, at no cell")
        x, y, c = under
        if c["element"] is None or c["element"]["box"] == 0: fail(f"step 2 points at {x},{y} without a crate: {c}")
        cmd("wait 0.6"); cmd(f"tap {x} {y}"); cmd("frames 2")
    elif state == "TutorialStep03":
        # Watch the hand for one loop of its drag: where it starts and where it ends.
        way = []
        for i in range(12):
            cmd("frames 9"); t = dump()
            if t["tutorial"]["state"] != "TutorialStep03": fail("step 3 left by itself")
            c = cell_under(t, t["pointer"])
            if c and (not way or way[-1][:2] != c[:2]): way.append(c)
        if len(way) < 2: fail(f"the hand showed no drag: {way}")
        (x1, y1, a), (x2, y2, b) = way[0], way[1]
        if a["element"] is None or b["element"] is None: fail(f"the drag runs between empty cells: {way}")
        ea, eb = a["element"], b["element"]
        if (ea["type"], ea["index"]) != (eb["type"], eb["index"]): fail(f"the hand shows an impossible merge: {ea} {eb}")
        cmd(f"drag {x1} {y1} {x2} {y2}"); cmd("wait 1")
else:
    fail(f"no end after 400 turns: {seen}")

end = dump()
if end["tutorial"] != {"firstComplete": True, "state": "TutorialIdleState"}: fail(f"the end: {end['tutorial']}")
if end["pointer"] is not None: fail("the hand is still shown")
if end["experience"] < 1: fail("no merge was made")
cmd("pref tutorial_complete")
if read() != {"key": "tutorial_complete", "value": 1}: fail("tutorial_complete is not 1")
if "TutorialStep03" not in seen: fail(f"states: {seen}")
print(f"tutorial: {' -> '.join(seen)} after {taps} taps on the chest button")

# The same session, after the tutorial: crates fill by time and two equal elements merge by taps.
def plain(s):
    return [(x, y, c["element"]) for x, y, c in cells(s) if c["element"] and c["element"]["box"] == 0]
merged = False
for round_ in range(12):
    # A discovery's dialog is closed as the player would.
    if "MessageBoxNewElement" in dump().get("dialogs", []): cmd("click MessageBoxNewElement/btnOk"); cmd("wait 0.5")
    cmd("wait 6"); s = dump()
    for x, y, c in cells(s):
        if c["element"] and c["element"]["box"] != 0 and c["element"]["state"] == 0:
            cmd(f"tap {x} {y}"); cmd("frames 2")
    s = dump()
    found = {}
    for x, y, e in plain(s):
        key = (e["type"], e["index"])
        if key in found and e["state"] == 0:
            (x0, y0) = found[key]
            before = s["experience"]
            cmd(f"tap {x0} {y0}"); cmd("frames 2"); cmd(f"tap {x} {y}"); cmd("wait 1")
            after = dump()
            if after["experience"] <= before: fail(f"tapping two equal elements at {x0},{y0} and {x},{y} merged nothing")
            merged = True
            break
        found[key] = (x, y)
    if merged: break
if not merged: fail("no two equal elements came by time")
print("after the tutorial: a tap merge in the same session")

# Later in the game: both lines discovered up to their fifth element, crystals to spend.
for line in ("max_unlocked string [4,4]", "Inanimate string 5000", "Life string 5000"):
    cmd("pref-set " + line)
cmd("kill")
def locate(path):
    cmd("locate " + path); return read()["rect"]
def inside(pt, r):
    return r is not None and r[0] <= pt[0] < r[0] + r[2] and r[1] <= pt[1] < r[1] + r[3]
s = None
for second in range(30):
    cmd("wait 1"); s = dump()
    for name in s["dialogs"]:  # whatever greets the player is closed as the player would
        if name == "MessageBoxNewElement": cmd("click MessageBoxNewElement/btnOk"); cmd("wait 0.5")
    if s["tutorial"]["state"] != "TutorialIdleState": break
if s["tutorial"]["state"] != "TutorialStep04": fail(f"the shop tutorial did not start: {s['tutorial']}")
if not inside(s["pointer"], locate("ShopButton")): fail(f"step 4 points at {s['pointer']}, not at the shop button")
if locate("BuyTileButton") is not None: fail("the tile button shows during step 4")
cmd("click ShopButton"); cmd("wait 1.5")
s = dump()
if s["tutorial"]["state"] != "TutorialStep05": fail(f"the open shop: {s['tutorial']}")
hand = s["pointer"]
if not inside(hand, locate("CrystalShopUI/scrollRect")): fail(f"step 5 points at {hand}, outside the shop's list")
rows = [f"Element_{kind}_{i}" for kind in ("Inanimate", "Life") for i in range(1, 5)]
under = [r for r in rows if inside(hand, locate(r))]
if len(under) != 1: fail(f"step 5 points at {hand}, at rows {under}")
before = s["resources"]
cmd(f"click {under[0]}/button"); cmd("wait 1")
s = dump()
if s["tutorial"]["state"] != "TutorialIdleState" or s["pointer"] is not None: fail(f"after the purchase: {s['tutorial']}")
if all(s["resources"][k] >= before[k] for k in before): fail(f"nothing was paid: {before} -> {s['resources']}")
for key, want in (("tutorial05", 1), ("tutorial04", 1)):
    cmd("pref " + key)
    if read()["value"] != want: fail(f"{key} is not {want}")
if locate("BuyTileButton") is None: fail("the tile button stays hidden after the shop tutorial")
print(f"shop tutorial: the shop button, then {under[0]}, bought")
cmd("quit")
p.stdin.close()
if p.wait() != 0: fail("exit status " + str(p.returncode))
e = open(d + "/err").read()
if "not interactable" in e or "line " in e: fail("the driver complained: " + e)
PY
echo "tutorial first run ok"
