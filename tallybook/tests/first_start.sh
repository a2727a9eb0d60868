#!/usr/bin/env bash
# Starts Tallybook headless in an empty program folder, waits for its window,
# and checks what the first start left there with the sqlite3 tool.
# Usage: first_start.sh PATH/TO/Tallybook
set -euo pipefail
prog=$1
tmp=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
export TALLYBOOK_HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config QT_QPA_PLATFORM=offscreen
fail() { echo "FAILED: $*"; echo "--- program output:"; cat "$tmp/output" || true; exit 1; }

"$prog" >"$tmp/output" 2>&1 &
pid=$!
db=$TALLYBOOK_HOME/Inventory.MDB
for _ in $(seq 300); do [ -f "$db" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
[ -f "$db" ] || fail "no stock database was created"
sleep 1  # the start goes on to the window and the event loop
kill -0 "$pid" 2>/dev/null || fail "the program did not stay up"

tables=$(sqlite3 -batch "$db" .tables)
[ "$tables" = "Compare       History       Inventory     Scanner_Data" ] || fail "tables: $tables"
columns=$(sqlite3 -batch "$db" "SELECT count(*) FROM pragma_table_info('Inventory')")
[ "$columns" = 14 ] || fail "Inventory has $columns columns"
[ ! -e "$TALLYBOOK_HOME/ErrorLog.txt" ] || fail "errors were logged: $(cat "$TALLYBOOK_HOME/ErrorLog.txt")"
stray=$(cd "$TALLYBOOK_HOME" && ls -A | grep -E '\.tmp$|-journal$' || true)
[ -z "$stray" ] || fail "temporary files left: $stray"
echo "first start: tables $tables"
