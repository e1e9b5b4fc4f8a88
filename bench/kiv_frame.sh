#!/usr/bin/env bash
# Cost of the sequencer's frame handler, counted in instructions with callgrind (repeatable on a
# shared machine). A generated 16-channel song plays for 10,000 frames; only instructions executed
# inside __KivIntMain (including the synthesizer calls it makes) are counted. Baselines from the
# same run: the handler over idle channels, and the same notes without any sound processing.
#
#   bench/kiv_frame.sh            (FRAMES=n and BUILD=dir override the defaults)
#
# Bar: at most 600 instructions per busy channel-frame, so 24 channels at 60 frames per second stay
# under 1% of a 100 MHz processor.
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES=${FRAMES:-10000}
BUILD=${BUILD:-build}

command -v valgrind >/dev/null || { echo "kiv_frame.sh: valgrind is not installed (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! { cmake -S . -B "$BUILD" && cmake --build "$BUILD" --target kiv_frame_bench -j2; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
bench="$BUILD/bin/kiv_frame_bench"

# Prints the instructions per visit of a busy channel (per channel visit for the idle song).
measure() {
    local kind=$1 out total visits
    out=$(valgrind --tool=callgrind --toggle-collect=__KivIntMain --callgrind-out-file="$work/$kind.out" \
        "$bench" "$kind" "$FRAMES" 2>"$work/$kind.err") || { cat "$work/$kind.err" >&2; exit 1; }
    total=$(awk '/^(totals|summary):/ { print $2; exit }' "$work/$kind.out")
    visits=${out##*: }
    [[ $kind == idle ]] && visits=$((16 * FRAMES))
    awk -v t="$total" -v v="$visits" 'BEGIN { printf "%d %d %.0f\n", t, v, t / v }'
}

read -r idle_total idle_visits idle_cost < <(measure idle)
read -r plain_total plain_busy plain_cost < <(measure plain)
read -r dense_total dense_busy dense_cost < <(measure dense)

echo "kiv frame handler: 16 channels, $FRAMES frames, instructions counted inside __KivIntMain"
printf "%-44s %12s %12s %8s\n" "song" "instructions" "visits" "per visit"
printf "%-44s %12d %12d %8d\n" "idle channels (baseline)" "$idle_total" "$idle_visits" "$idle_cost"
printf "%-44s %12d %12d %8d\n" "notes only (baseline)" "$plain_total" "$plain_busy" "$plain_cost"
printf "%-44s %12d %12d %8d\n" "envelope, vibrato, volume and bend tracks" "$dense_total" "$dense_busy" "$dense_cost"
echo "bar: 600"
echo "instructions per busy channel-frame: $dense_cost"
