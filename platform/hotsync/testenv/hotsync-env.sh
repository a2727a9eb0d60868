#!/usr/bin/env bash
# hotsync-env.sh ROOT: lays out a simulated HotSync installation under ROOT
# (as the tests' HotSyncEnv does) and prints the exports that point the kit
# at it:   eval "$(platform/hotsync/testenv/hotsync-env.sh /tmp/hs)"
# Needs LODESTAR_REG (the lodestar_reg tool; default: found on PATH) and
# TB_PLUGIN_DIR (the build's lib folder with USEREDIT.so and the plug-ins).
# USERS may list users as "id:name" words (default "1001:Jane").
set -euo pipefail

root=${1:?usage: hotsync-env.sh ROOT}
reg=${LODESTAR_REG:-lodestar_reg}
plugins=${TB_PLUGIN_DIR:?set TB_PLUGIN_DIR to the build lib folder}
users=${USERS:-1001:Jane}

mkdir -p "$root"
root=$(cd "$root" && pwd)
mkdir -p "$root/reg" "$root/kit/Bin" "$root/palm" "$root/data"
mkdir -m 700 -p "$root/run"
chmod 700 "$root/reg" "$root/run"
ln -sfn "$plugins" "$root/kit/Bin/LFDDB"
ln -sfn "$plugins" "$root/kit/Bin/LDDI"
[[ -e "$plugins/LodeDither.so" ]] && ln -sf "$plugins/LodeDither.so" "$root/kit/Bin/LodeDither.so"
ln -sf "$plugins/USEREDIT.so" "$root/palm/USEREDIT.so"

r() { "$reg" --dir "$root/reg" "$@"; }
r set HKLM 'SOFTWARE\Corvane Technology\Lodestar Forms Enterprise\CurrentVersion' Keyname sz 3.0
r set HKLM 'SOFTWARE\Corvane Technology\Lodestar Forms Enterprise\3.0' Path sz "$root/kit"
r create HKLM 'SOFTWARE\Palm Computing\Pilot Desktop\4.1'
r set HKCU 'Software\Palm Computing\Pilot Desktop\Core' HotSyncPath sz "$root/palm/hotsync"
r set HKCU 'Software\Palm Computing\Pilot Desktop\Core' Path sz "$root/data"
r create HKCU 'Software\Palm Computing\Pilot Desktop\HotSync Manager'

: > "$root/data/users.lst"
for u in $users; do
  id=${u%%:*}
  name=${u#*:}
  mkdir -p "$root/data/$name"
  printf '%s\t0\t%s\t%s\n' "$id" "$name" "$name" >> "$root/data/users.lst"
done

printf 'export LODESTAR_REGISTRY_DIR=%q\n' "$root/reg"
printf 'export LODESTAR_RUNTIME_DIR=%q\n' "$root/run"
printf 'export LODESTAR_SHM_NAME=%q\n' "/lodeforms-env-$(basename "$root")"
