#!/usr/bin/env bash
# check_dump_clean.sh READER SCENE: the scene reads with status 0, nothing on standard error and
# no warning line in the dump (READER: tavodump, or tavocheck for the older rules).
set -uo pipefail
tavodump=$1 scene=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tavodump" "$scene" >"$tmp/out" 2>"$tmp/err"
status=$?
if [ "$status" -ne 0 ]; then
    echo "$tavodump $scene: exit status $status" >&2
    cat "$tmp/err" >&2
    exit 1
fi
if [ -s "$tmp/err" ]; then
    echo "$tavodump $scene: messages on standard error:" >&2
    cat "$tmp/err" >&2
    exit 1
fi
if grep -n "Warning!!" "$tmp/out" >&2; then
    echo "$scene: the dump has warnings (above)" >&2
    exit 1
fi
