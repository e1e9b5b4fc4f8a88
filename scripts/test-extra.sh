#!/usr/bin/env bash
# Test runs beyond the two ctest builds (cross-built tests under emulation, fuzzing, ...).
# Each scripts/extra/*.sh runs in name order; any failure fails `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for step in scripts/extra/*.sh; do
    echo "== $step"
    bash "$step"
done
