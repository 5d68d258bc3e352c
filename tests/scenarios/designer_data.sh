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

# Every asset file replaced by a folder, and every JSON asset by 100 000 nested
# arrays: the game never crashes. What it cannot be played without (the
# configuration, the looks, the element lines, the texts) stops the start with
# status 1, the file named on standard error; anything else is logged and the
# game plays on. Neither writes a thing into the player's data.
required='^(configs/Quillmoor_IdleConfig|skins/skin[A-Za-z]*|elements/[A-Za-z]*|locales/en|locales/en/[a-z_]*)\.json$'
python3 -c 'print("[" * 100000 + "]" * 100000)' > "$dir/deep.json"
printf 'pref-set marker int 7\nframes 1\nkill\n' | "$bin" --headless --data-dir "$dir/progress" > /dev/null 2>&1 ||
  fail "could not set up the progress"
cp "$dir/progress/prefs.sqlite3" "$dir/progress.sqlite3"
(cd "$assets" && find . -type f | sed 's|^\./||' | sort) > "$dir/files"
while read -r f; do
  for damage in folder deep; do
    [ "$damage" = deep ] && [[ "$f" != *.json ]] && continue
    rm -rf "$dir/a" "$dir/d"; cp -r "$assets" "$dir/a"; mkdir -p "$dir/d"
    cp "$dir/progress.sqlite3" "$dir/d/prefs.sqlite3"
    rm -f "$dir/a/$f"
    if [ "$damage" = folder ]; then mkdir -p "$dir/a/$f"; else cp "$dir/deep.json" "$dir/a/$f"; fi
    printf 'wait 1\npref marker\npref-set marker int 8\n' |
      timeout 60 "$bin" --headless --data-dir "$dir/d" --assets "$dir/a" > "$dir/out" 2> "$dir/err"
    rc=$?
    if [[ "$f" =~ $required ]]; then
      [ $rc -eq 1 ] || fail "$f as a $damage: status $rc, not 1"
      grep -q "the game could not start: .*$f" "$dir/err" || fail "$f as a $damage: not named: $(tail -3 "$dir/err")"
      [ -s "$dir/out" ] && fail "$f as a $damage: the script ran: $(cat "$dir/out")"
    else
      [ $rc -eq 0 ] || fail "$f as a $damage: status $rc: $(tail -3 "$dir/err")"
      grep -qx '{"key":"marker","value":7}' "$dir/out" || fail "$f as a $damage: progress lost: $(cat "$dir/out")"
    fi
  done
done < "$dir/files"

# The living line missing: the start stops before anything is saved, and the
# discoveries are still there once the file is back.
rm -rf "$dir/a" "$dir/d"; cp -r "$assets" "$dir/a"; rm "$dir/a/elements/Life.json"
printf 'pref-set max_unlocked string [6,9]\nframes 1\nkill\n' | "$bin" --headless --data-dir "$dir/d" > /dev/null 2>&1
printf 'wait 1\n' | "$bin" --headless --data-dir "$dir/d" --assets "$dir/a" > /dev/null 2> "$dir/err"
[ $? -eq 1 ] || fail "a missing element line must stop the start"
grep -q "elements/Life.json: missing asset" "$dir/err" || fail "the missing line is not named: $(cat "$dir/err")"
out=$(printf 'dump\n' | "$bin" --headless --data-dir "$dir/d")
echo "$out" | grep -q '"maxUnlocked":{"Inanimate":6,"Life":9}' || fail "discoveries lost: $out"
echo "designer data ok"
