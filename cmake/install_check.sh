#!/usr/bin/env bash
# Installs the build into a temporary prefix as a user would (cmake --install),
# then checks what was installed: every library the build loads is there,
# every installed binary finds all its libraries (ldd), and the installed
# Tallybook starts headless in an empty program folder, reaches its main
# window and stays up. The program runs under timeout, so the check ends by
# itself whatever happens.
# Usage: install_check.sh BUILD_DIR LIBDIR LIBRARY_FILE_NAME...
set -euo pipefail
build=$1 libdir=$2
shift 2
tmp=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$tmp/output" ] && { echo "--- program output:"; cat "$tmp/output"; }; exit 1; }
# Only what the install itself provides: no build folders on the search path.
unset LD_LIBRARY_PATH TB_PLUGIN_DIR

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }

for name in "$@"; do
  [ -f "$prefix/$libdir/$name" ] || fail "$name is built but not installed to $libdir/ (call tb_install)"
done

binaries=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  binaries=$((binaries + 1))
  missing=$(ldd "$file" 2>&1 | grep 'not found' || true)
  [ -z "$missing" ] || fail "${file#$prefix/}: $missing"
done < <(find "$prefix" -type f -print0)
[ "$binaries" -gt 0 ] || fail "no binaries were installed"

program=$prefix/bin/Tallybook
[ -x "$program" ] || fail "bin/Tallybook was not installed"
home=$tmp/home
export TALLYBOOK_HOME=$home XDG_CONFIG_HOME=$tmp/config QT_QPA_PLATFORM=offscreen
timeout -k 5 60 "$program" >"$tmp/output" 2>&1 &
pid=$!
# The main window opens (and here creates) the stock database as it loads.
db=$home/Inventory.MDB
for _ in $(seq 300); do [ -s "$db" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
[ -s "$db" ] || fail "the installed program did not reach its main window"
sleep 1  # on to the window and the event loop
kill -0 "$pid" 2>/dev/null || fail "the installed program did not stay up"
[ ! -e "$home/ErrorLog.txt" ] || fail "errors were logged: $(cat "$home/ErrorLog.txt")"
# The shipped files come from the installed share/tallybook.
cmp -s "$prefix/share/tallybook/Full_Inventory.rpt" "$home/Full_Inventory.rpt" || fail "the shipped templates were not copied"
echo "install: $binaries binaries resolve their libraries; the installed program started"
