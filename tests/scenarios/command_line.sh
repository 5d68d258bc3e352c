#!/usr/bin/env bash
# The program's command line: usage errors exit 2, bad script lines exit 2 with
# "line N:", and stdin works as the script.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --bogus 2> "$dir/err"; [ $? -eq 2 ] || fail "unknown option must exit 2"
grep -q "usage:" "$dir/err" || fail "usage text missing"
"$bin" --seed abc 2> /dev/null; [ $? -eq 2 ] || fail "bad seed must exit 2"

printf 'wait 1\nfly away\n' | "$bin" --headless --data-dir "$dir/d1" 2> "$dir/err"
[ $? -eq 2 ] || fail "unknown command must exit 2"
grep -q '^line 2: ' "$dir/err" || fail "missing line number: $(cat "$dir/err")"

printf '# comment\n\nwait x\n' | "$bin" --headless --data-dir "$dir/d2" 2> "$dir/err"
[ $? -eq 2 ] || fail "bad argument must exit 2"
grep -q '^line 3: ' "$dir/err" || fail "bad argument line: $(cat "$dir/err")"

out=$(printf 'pref-set hello string big world\npref hello\npref-set n int 7\nrestart\npref n\npref missing\n' |
      "$bin" --headless --data-dir "$dir/d3") || fail "pref script failed"
echo "$out" | grep -qx '{"key":"hello","value":"big world"}' || fail "pref string: $out"
echo "$out" | grep -qx '{"key":"n","value":7}' || fail "pref int after restart: $out"
echo "$out" | grep -qx '{"key":"missing","value":null}' || fail "pref missing: $out"

out=$(printf 'pref-set k int 1\nframes 1\npref-set k int 2\nkill\npref k\n' | "$bin" --headless --data-dir "$dir/d4")
# Headless commits at a real-time pace and always before a kill: nothing the script did is lost.
echo "$out" | grep -qx '{"key":"k","value":2}' || fail "kill must keep what came before it: $out"
echo "command line ok"
