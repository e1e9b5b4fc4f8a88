#!/usr/bin/env bash
# Cross-check of the sequencer and the console services on a 32-bit big-endian target: builds
# platform/ovi, kiv and their tests with the mips-linux-gnu cross compiler (GoogleTest from its
# sources) in build-mips/ and runs the tests under qemu-mips user emulation. Any test that passes
# on the host but fails here points at a byte-order or word-size dependence.
set -euo pipefail
cd "$(dirname "$0")/../.."

JOBS=${JOBS:-$(nproc)}
BUILD_DIR=${OVI_MIPS_BUILD_DIR:-build-mips}

for tool in mips-linux-gnu-g++ qemu-mips; do
    if ! command -v "$tool" >/dev/null; then
        echo "mips.sh: $tool is missing; run scripts/install-deps.sh (see scripts/deps/mips.txt)" >&2
        exit 1
    fi
done

# Only the two test folders are built and run: the shared test support beside them belongs to
# other modules, which this step does not check.
TEST_DIRS=(tests/platform_ovi tests/kiv)

cmake -S . -B "$BUILD_DIR" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mips-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DOVI_MODULES="platform/ovi;kiv" >/dev/null
for dir in "${TEST_DIRS[@]}"; do
    make -s -C "$BUILD_DIR/$dir" -j "$JOBS"
done
# Both folders run even when the first fails, so one run shows every big-endian failure.
status=0
for dir in "${TEST_DIRS[@]}"; do
    ctest --test-dir "$BUILD_DIR/$dir" --output-on-failure -j "$JOBS" || status=1
done
exit $status
