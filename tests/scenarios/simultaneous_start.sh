#!/usr/bin/env bash
# Many games started at the same moment on one data folder that has no save yet
# (the folder missing, or there and empty): exactly one plays, every other one
# exits with status 1 and says why, none trips over the others making the save
# (no "already exists"), and what the one that played wrote is there afterwards.
set -uo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
fail() { echo "FAIL: $*"; exit 1; }
games=8

for round in 1 2 3 4; do
  r="$dir/round$round"; data="$r/data"
  mkdir -p "$r"
  [ $((round % 2)) -eq 0 ] && mkdir -p "$data"
  pids=()
  for i in $(seq $games); do
    # Each game plays until the round is over, so a late starter cannot find the
    # folder free again; all of them wait for the same starting signal.
    (
      while [ ! -e "$r/go" ]; do sleep 0.01; done
      {
        printf 'pref-set who int %d\nframes 2\n' "$i"
        while [ ! -e "$r/over" ]; do sleep 0.05; done
        printf 'quit\n'
      } | { "$bin" --headless --data-dir "$data" > "$r/out$i" 2> "$r/err$i"; echo $? > "$r/rc$i"; }
    ) &
    pids+=($!)
  done
  touch "$r/go"
  # The round is over once every game but one has given up (or after 60 s).
  for _ in $(seq 600); do
    done_count=$(ls "$r" | grep -c '^rc')
    [ "$done_count" -ge $((games - 1)) ] && break
    sleep 0.1
  done
  touch "$r/over"
  wait "${pids[@]}"

  ran=(); refused=0
  for i in $(seq $games); do
    rc=$(cat "$r/rc$i")
    if grep -qi "already exists" "$r/err$i"; then fail "round $round game $i: $(cat "$r/err$i")"; fi
    case "$rc" in
      0) ran+=("$i") ;;
      1) grep -q "already running on this progress" "$r/err$i" ||
           fail "round $round game $i exited 1 without the clear line: $(cat "$r/err$i")"
         refused=$((refused + 1)) ;;
      *) fail "round $round game $i exited $rc: $(cat "$r/err$i")" ;;
    esac
  done
  [ "${#ran[@]}" -eq 1 ] || fail "round $round: ${#ran[@]} games played (${ran[*]:-none}), $refused refused"
  out=$(printf 'pref who\n' | "$bin" --headless --data-dir "$data" 2> "$r/err-check")
  [ "$out" = "{\"key\":\"who\",\"value\":${ran[0]}}" ] ||
    fail "round $round: the game that played was $((ran[0])), the save says $out $(cat "$r/err-check")"
done
echo "simultaneous start ok"
