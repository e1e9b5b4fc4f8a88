#!/usr/bin/env bash
# check_readme_editor.sh SOURCE BIN: what the README says of the editor holds for the program. The
# command it gives to make the options file is the one the editor's own hint gives when the file is
# missing; the home folder is found as the program finds it ($HOME first); and drawing, moving and
# deleting a link are each described.
set -uo pipefail
src=$1
bin=$2
readme=$src/README.md
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "$*" >&2
    failed=1
}

mkdir "$tmp/home"
HOME=$tmp/home sh "$src/platform/vk/xvfb.sh" run "$bin/tavoeditor" >/dev/null 2>"$tmp/err"
hint=$(grep -o "printf .* > $tmp/home/\.tavocnvops" "$tmp/err" | sed "s|$tmp/home|~|")
if [ -z "$hint" ]; then
    fail "the editor gave no hint for a missing options file: $(cat "$tmp/err")"
else
    grep -qF "$hint" "$readme" || fail "README lacks the editor's own example: $hint"
fi
# One paragraph of the README, its lines joined, so that phrases may span lines.
text=$(tr '\n' ' ' <"$readme" | tr -s ' ')
for phrase in 'in the home folder (`$HOME`; when that is not set, the home folder of the login name'"'"'s password entry)' \
    'to draw a link, press on the parent node, drag and release over the child' \
    'to move one, click the arc to select it, then drag from near the end to move' \
    'to delete one, select the arc and choose Edit > Delete Link'; do
    case $text in
    *"$phrase"*) ;;
    *) fail "README does not say: $phrase" ;;
    esac
done
exit $failed
