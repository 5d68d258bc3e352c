#!/usr/bin/env bash
# The save file around the running game, through the real program:
#  - a second game on the same data folder refuses to start (status 1, a line on
#    standard error) while the first plays on;
#  - the file deleted under the running game is written again whole;
#  - a damaged file is moved aside and the progress comes back from the backup
#    made at quitting, and the player is told.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
data="$dir/data"

mkfifo "$dir/in"
"$bin" --headless --data-dir "$data" < "$dir/in" > "$dir/out" 2> "$dir/err" &
first=$!
exec 3> "$dir/in"
printf 'pref-set coins_mark int 41\nframes 2\npref coins_mark\n' >&3
for _ in $(seq 50); do grep -q coins_mark "$dir/out" 2>/dev/null && break; sleep 0.1; done
grep -q '"value":41' "$dir/out" || fail "the first game did not run: $(cat "$dir/err")"

printf 'wait 1\n' | "$bin" --headless --data-dir "$data" > "$dir/out2" 2> "$dir/err2"
[ $? -eq 1 ] || fail "a second game on the same folder must exit 1"
grep -q "already running on this progress" "$dir/err2" || fail "no clear line: $(cat "$dir/err2")"

rm -f "$data/prefs.sqlite3" "$data/prefs.sqlite3-wal" "$data/prefs.sqlite3-shm"
printf 'pref-set later int 5\nframes 2\ndump\nquit\n' >&3
exec 3>&-
wait $first || fail "the first game failed: $(cat "$dir/err")"
grep -q "was deleted while the game ran" "$dir/err" || fail "the deletion went unnoticed: $(cat "$dir/err")"
tail -1 "$dir/out" | grep -q '"save":{"ok":true,"reason":null}' || fail "dump save: $(tail -1 "$dir/out")"
out=$(printf 'pref coins_mark\npref later\n' | "$bin" --headless --data-dir "$data" 2> /dev/null)
echo "$out" | grep -qx '{"key":"coins_mark","value":41}' || fail "progress lost with the file: $out"
echo "$out" | grep -qx '{"key":"later","value":5}' || fail "later progress lost: $out"
[ -f "$data/prefs.sqlite3.backup-1" ] || fail "no backup made at quitting: $(ls "$data")"

python3 - "$data/prefs.sqlite3" <<'PY'
import sys
p = sys.argv[1]; b = bytearray(open(p, "rb").read())
for i in range(4096, len(b)): b[i] = (0x5A ^ (i * 13)) & 0xff
open(p, "wb").write(bytes(b))
PY
out=$(printf 'pref coins_mark\n' | "$bin" --headless --data-dir "$data" 2> "$dir/err3")
echo "$out" | grep -qx '{"key":"coins_mark","value":41}' || fail "not restored: $out $(cat "$dir/err3")"
grep -q "your progress was restored from" "$dir/err3" || fail "the player was not told: $(cat "$dir/err3")"
ls "$data" | grep -q '^prefs.sqlite3.corrupt-' || fail "the damaged file was not kept: $(ls "$data")"
echo "save health ok"
