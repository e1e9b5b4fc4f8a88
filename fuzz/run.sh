#!/usr/bin/env bash
# fuzz/run.sh SECONDS: builds every fuzz target with clang (a project of its own in build-fuzz/)
# and runs each for SECONDS on a copy of its seed corpus (fuzz/corpus/<target>/). Regression
# inputs of earlier findings (tests/data/fuzz/<target>/) are replayed first. Exits non-zero on any
# finding; crash inputs are left in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-20}
BUILD_DIR=${OVI_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-2}

for tool in clang clang++; do
    if ! command -v "$tool" >/dev/null; then
        echo "fuzz/run.sh: $tool is missing; run scripts/install-deps.sh (see scripts/deps/fuzz.txt)" >&2
        exit 1
    fi
done

CC=clang CXX=clang++ cmake -S fuzz -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for exe in "$BUILD_DIR"/fuzz_*; do
    [ -x "$exe" ] || continue
    name=$(basename "$exe")
    corpus="$BUILD_DIR/corpus/$name"
    findings="$BUILD_DIR/findings/$name"
    mkdir -p "$corpus" "$findings"
    [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    if [ -d "tests/data/fuzz/$name" ] && ls tests/data/fuzz/"$name"/* >/dev/null 2>&1; then
        if ! "$exe" tests/data/fuzz/"$name"/* >"$findings/regress.log" 2>&1; then
            echo "FAIL $name: a regression input fails again (see $findings/regress.log)"
            status=1
            continue
        fi
    fi
    # -rss_limit_mb keeps a runaway allocation a finding rather than a swapped machine.
    if "$exe" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$findings/run.log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/run.log" | grep -o '[0-9]*$' || echo '?')
        echo "ok   $name: $runs runs in ${SECONDS_EACH}s"
    else
        echo "FAIL $name: finding in $findings (log $findings/run.log)"
        tail -n 30 "$findings/run.log"
        status=1
    fi
done
exit $status
