#!/usr/bin/env bash
# Every fuzz target for 20 seconds after replaying the inputs of earlier findings: a parser that
# crashes, hangs or reads outside its data on hostile input fails the test run.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash fuzz/run.sh "${OVI_FUZZ_SECONDS:-20}"
