#!/usr/bin/env bash
# A first run with an empty script starts up, exits 0 and leaves a preference
# database with the game's schema in WAL mode.
set -euo pipefail
bin=$1; dir=$2
rm -rf "$dir"; mkdir -p "$dir"
: > "$dir/empty.script"
"$bin" --headless --data-dir "$dir/data" --script "$dir/empty.script"
db="$dir/data/prefs.sqlite3"
test -f "$db" || { echo "no database at $db"; exit 1; }
schema=$(sqlite3 "$db" "SELECT sql FROM sqlite_master WHERE name='preferences'")
expected="CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT"
[ "$schema" = "$expected" ] || { echo "schema: $schema"; exit 1; }
mode=$(sqlite3 "$db" "PRAGMA journal_mode")
[ "$mode" = "wal" ] || { echo "journal mode: $mode"; exit 1; }
echo "first run ok"
