#!/usr/bin/env bash
# A save file that can only be read, through the real program. File modes bind
# everyone but root, so when this runs as root the game is played by a throwaway
# unprivileged user (setpriv); the check is skipped, saying so, only when that
# cannot be done here.
#  - the progress in the file loads and the game plays;
#  - the dump's "save" says the file is read-only;
#  - once the file is writable again the session reaches it, and nothing older
#    is lost.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
data="$dir/data"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null; then
    echo "SKIP: running as root and cannot become an unprivileged user here"; exit 0
  fi
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

printf 'pref-set coins_mark int 41\nframes 2\nquit\n' | "$bin" --headless --data-dir "$data" 2> "$dir/err0" ||
  fail "the first game failed: $(cat "$dir/err0")"
chmod 755 "$dir"
[ ${#as_player[@]} -gt 0 ] && chown -R 65534:65534 "$data"
chmod 0444 "$data/prefs.sqlite3"

mkfifo "$dir/in"
"${as_player[@]}" "$bin" --headless --data-dir "$data" < "$dir/in" > "$dir/out" 2> "$dir/err" &
game=$!
exec 3> "$dir/in"
dumps() { grep -c '^{"time"' "$dir/out" 2> /dev/null || true; }
await_dump() {
  for _ in $(seq 100); do [ "$(dumps)" -ge "$1" ] && return 0; sleep 0.05; done
  fail "no dump $1: $(cat "$dir/err")"
}
# Commits come at most every 1/60 s of real time headless: give them that time.
printf 'pref coins_mark\npref-set later int 5\nframes 2\n' >&3
sleep 0.2
printf 'frames 2\ndump\n' >&3
await_dump 1
grep -qx '{"key":"coins_mark","value":41}' "$dir/out" || fail "the progress did not load: $(cat "$dir/out")"
tail -1 "$dir/out" | grep -q '"save":{"ok":false,"reason":"the save file is read-only"}' ||
  fail "dump save while read-only: $(tail -1 "$dir/out") $(cat "$dir/err")"

chmod 0644 "$data/prefs.sqlite3"
printf 'frames 2\n' >&3
sleep 0.2
printf 'pref-set more int 6\nframes 2\ndump\nquit\n' >&3
exec 3>&-
wait $game || fail "the game failed: $(cat "$dir/err")"
tail -1 "$dir/out" | grep -q '"save":{"ok":true,"reason":null}' ||
  fail "dump save once writable: $(tail -1 "$dir/out") $(cat "$dir/err")"

out=$(printf 'pref coins_mark\npref later\npref more\n' | "$bin" --headless --data-dir "$data" 2> "$dir/err2")
for want in '"coins_mark","value":41' '"later","value":5' '"more","value":6'; do
  echo "$out" | grep -q "{\"key\":$want}" || fail "lost $want: $out $(cat "$dir/err2")"
done
echo "read-only save ok"
