#!/usr/bin/env bash
# check_usage.sh BIN: every program answers -h and --help with its usage on standard output and
# status 0, and a wrong command line with its usage on standard error and status 2; neither ever
# creates a file (as a program taking "--help" for its output name would).
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failed=0
fail() {
    echo "$*" >&2
    failed=1
}

# PROGRAM and the arguments of a wrong command line ("-" for programs that have none: with no
# arguments the editor simply opens).
while read -r program wrong; do
    [ -x "$bin/$program" ] || { fail "$program: not built"; continue; }
    for ask in --help -h; do
        "$bin/$program" "$ask" >out 2>err
        status=$?
        [ "$status" -eq 0 ] || fail "$program $ask: status $status"
        grep -q "^usage: $program" out || fail "$program $ask: no usage on standard output"
        [ -s err ] && fail "$program $ask: wrote to standard error: $(cat err)"
    done
    if [ "$wrong" != "-" ]; then
        # shellcheck disable=SC2086 # the wrong arguments are words
        "$bin/$program" $wrong >out 2>err
        status=$?
        [ "$status" -eq 2 ] || fail "$program $wrong: status $status, not 2"
        grep -q "usage: $program" err || fail "$program $wrong: no usage on standard error"
        [ -s out ] && fail "$program $wrong: wrote to standard output: $(cat out)"
    fi
    rm -f out err
    if [ -n "$(ls -A)" ]; then
        fail "$program: left files behind: $(ls -A)"
        rm -rf ./* ./.[!.]*
    fi
done <<'LIST'
tavodump a b c
tavocheck a b
tavorewrite a
tavolinks a b
tavoedit a
tavorender a
mkscene a b
gen_big_scene a 1 2
gen_mesh_scene a 1 2
kivasm a b
kivbank a b
kivrender --tv tv
kivmidi a b
midi_bench_songs a b
mkinstruments a b
vkgraphlayout --dot
tavoeditor -
LIST
exit "$failed"
