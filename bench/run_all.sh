#!/usr/bin/env bash
# Runs every benchmark program built under <build>/bench (each prints its own ratios).
set -euo pipefail
build=${1:-build-bench}
status=0
for b in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
  echo "=== $(basename "$b")"
  "$b" || status=1
done
exit $status
