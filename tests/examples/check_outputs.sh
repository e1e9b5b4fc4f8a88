#!/usr/bin/env bash
# check_outputs.sh SOURCE BUILD: every program that writes a file writes it the kit's way. Its
# output name is a symbolic link to an existing 0640 file: afterwards the link is still a link, the
# file it points at has the new contents and still mode 0640, and no temporary file is left.
set -uo pipefail
src=$(realpath "$1") build=$(realpath "$2")
bin=$build/bin music=$build/examples/music
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failed=0

while IFS= read -r command; do
    rm -rf ./* ./.[!.]*
    printf 'old\n' >target
    chmod 0640 target
    ln -s target out
    if ! bash -c "$command" >log 2>&1; then
        echo "$command: failed: $(cat log)" >&2
        failed=1
        continue
    fi
    [ -L out ] || { echo "$command: the link was replaced" >&2; failed=1; }
    [ "$(stat -c %a target)" = 640 ] || { echo "$command: mode $(stat -c %a target), not 640" >&2; failed=1; }
    ! printf 'old\n' | cmp -s - target || { echo "$command: the link's target was not written" >&2; failed=1; }
    if ls -A | grep -q '^\.partial-'; then
        echo "$command: left a temporary file" >&2
        failed=1
    fi
done <<LIST
$bin/mkscene out
$bin/gen_big_scene out 0.01
$bin/tavodump $src/examples/scene.tavo out >/dev/null
$bin/tavorewrite $src/examples/scene-plain.tavo out >/dev/null
$bin/tavorender $src/examples/scene.tavo -o out --size 32x24
$bin/kivasm $src/examples/music/first.kas -o out
$bin/kivbank $music/demo.manifest -o out -s samples
$bin/kivbank $music/demo.manifest -o bank -s out
$bin/kivrender --bank $music/demo.bank --samples $music/demo.samples --effects $music/demo.fx --seconds 0.1 $music/demo.song -o out
LIST
exit "$failed"
