#!/usr/bin/env bash
# Designer data read from another folder with --assets: a copy of the game's own
# data whose profit tick comes every second instead of every five pays five times
# as much in the same time. Standard output carries only the commands' JSON lines.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
assets=$(cd "$(dirname "$0")/../../assets" && pwd)

cp -r "$assets" "$dir/fast"
python3 - "$dir/fast/configs/Quillmoor_IdleConfig.json" <<'PY'
import json, sys
p = sys.argv[1]; c = json.load(open(p)); c["profitPeriod"] = 1.0; json.dump(c, open(p, "w"), indent=2)
PY

el() { printf '{"x":%d,"y":%d,"id":{"type":%d,"index":0,"skin":0},"box":0}' "$1" "$2" "$3"; }
cat > "$dir/play.script" <<S
pref-set field_rows string 3,3,3,
pref-set field_types string 2,1,0,1,0,1,0,1,0,
pref-set save_sersion int 2
pref-set max_unlocked string [4,4]
pref-set elements_v2 string [$(el 1 0 1)]
frames 1
kill
dump
wait 10.5
dump
S
for run in own fast; do
  args=()
  [ "$run" = fast ] && args=(--assets "$dir/fast")
  "$bin" --headless --data-dir "$dir/data-$run" --seed 1 "${args[@]}" --script "$dir/play.script" \
    > "$dir/out-$run" 2> "$dir/err-$run" || fail "$run: the script failed: $(cat "$dir/err-$run")"
done
python3 - "$dir/out-own" "$dir/out-fast" <<'PY' || exit 1
import json, sys
def earned(path):
    lines = open(path).read().splitlines()
    dumps = []
    for l in lines:
        try: dumps.append(json.loads(l))
        except ValueError: print("FAIL: not a JSON line on standard output:", l); sys.exit(1)
    assert len(dumps) == 2, len(dumps)
    return dumps[1]["resources"]["Life"] - dumps[0]["resources"]["Life"]
own, fast = earned(sys.argv[1]), earned(sys.argv[2])
if not (own > 0 and fast >= 4 * own):
    print(f"FAIL: --assets was not read: {own} life with the own data, {fast} with the fast copy"); sys.exit(1)
PY

"$bin" --headless --data-dir "$dir/data-none" --assets "$dir/no-such-folder" < /dev/null 2> "$dir/err-none"
[ $? -eq 1 ] || fail "a missing --assets folder must stop the start with status 1"
grep -q "no-such-folder" "$dir/err-none" || fail "the missing folder is not named: $(cat "$dir/err-none")"
echo "designer data ok"
