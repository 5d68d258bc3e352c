#!/usr/bin/env bash
# The services through the driver: analytics lines with analytics switched on
# (a copy of the designer data read with --assets), remote values from
# remote_config.json reaching the configuration, the options switches kept
# across a restart, the cheat mode switched on by its tap zones (and the C key
# dropping a chest only then), and the dump's record of opened addresses.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir/data"
fail() { echo "FAIL: $*"; exit 1; }
assets=$(cd "$(dirname "$0")/../../assets" && pwd)

cp -r "$assets" "$dir/on"
python3 - "$dir/on/configs/Quillmoor_IdleConfig.json" <<'PY'
import json, sys
p = sys.argv[1]; c = json.load(open(p)); c["analyticsEnabled"] = True; json.dump(c, open(p, "w"), indent=2)
PY
echo '{"promo_bonus": "25", "brand_new_key": "hello"}' > "$dir/data/remote_config.json"

taps=""
for i in 1 2 3 4 5 6; do taps+=$'click CheatAction1\nclick CheatAction2\n'; done
cat > "$dir/play.script" <<S
wait 3
pref game_config
click OptionsButton
wait 1
click MessageBoxOptions/btnAudio
click MessageBoxOptions/btnOk
wait 1
key c
wait 1
dump
$taps
key c
wait 1
dump
restart
wait 2
pref option_sound
quit
S
"$bin" --headless --data-dir "$dir/data" --assets "$dir/on" --script "$dir/play.script" > "$dir/out" 2> "$dir/err" ||
  fail "the script failed: $(cat "$dir/err")"
python3 - "$dir/out" "$dir/data/analytics.jsonl" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
config = json.loads(lines[0]["value"])
if config.get("promo_bonus") != "25" or config.get("brand_new_key") != "hello":
    print("FAIL: the remote values did not reach game_config:", config); sys.exit(1)
before, after = lines[1], lines[2]
count = lambda d: sum(1 for row in d["field"] for c in row if c["element"] and c["element"]["box"] == 2)
if count(after) != count(before) + 1:
    print("FAIL: the C key should drop a chest only in the cheat mode:", count(before), count(after)); sys.exit(1)
if after["opened"] != []:
    print("FAIL: nothing was opened, yet the dump says", after["opened"]); sys.exit(1)
if lines[3] != {"key": "option_sound", "value": 0}:
    print("FAIL: the sound switch did not survive the restart:", lines[3]); sys.exit(1)
events = [json.loads(l) for l in open(sys.argv[2])]
fb = [e.get("event") for e in events if e["provider"] == "firebase"]
if fb.count("kv_first_open") != 1 or fb.count("session_start") != 1:
    print("FAIL: one first open and one play period across a quick restart:", fb); sys.exit(1)
props = [e for e in events if "property" in e]
if not props or any(p["property"] != "initial_app_version" for p in props):
    print("FAIL: user properties:", props); sys.exit(1)
PY
echo "services ok"
