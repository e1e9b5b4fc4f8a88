#!/usr/bin/env bash
# check_example_scene.sh MKSCENE SCENE: remakes the example scene and compares it byte for byte
# with the committed file.
set -euo pipefail
mkscene=$1 scene=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$mkscene" "$tmp/scene.tavo"
if ! cmp "$tmp/scene.tavo" "$scene"; then
    echo "$scene differs from what mkscene makes now; remake it with: mkscene $scene" >&2
    exit 1
fi
