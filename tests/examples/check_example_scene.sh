#!/usr/bin/env bash
# check_example_scene.sh MKSCENE SCENE [OPTION]: remakes an example scene (OPTION: mkscene's option
# for it) and compares it byte for byte with the committed file.
set -euo pipefail
mkscene=$1 scene=$2
option=("${@:3}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$mkscene" "${option[@]}" "$tmp/scene.tavo"
if ! cmp "$tmp/scene.tavo" "$scene"; then
    echo "$scene differs from what mkscene makes now; remake it with: mkscene ${option[*]} $scene" >&2
    exit 1
fi
