#!/usr/bin/env bash
# The main job: until the editor exists, dump the bundled example scene.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/tavodump examples/scene.tavo
