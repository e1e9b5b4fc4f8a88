#!/bin/sh
# A virtual X display (Xvfb) for tests and for running X programs where there is no screen.
#   xvfb.sh start STATE [DEPTH]  start Xvfb on a free display; write "DISPLAY PID DEPTH" into
#                                STATE
#   xvfb.sh stop STATE           stop the server named in STATE
#   xvfb.sh run COMMAND...       run COMMAND on a display of its own, then stop it; the exit
#                                status is COMMAND's
# The screen is 24 bits deep unless DEPTH (or, for run, $XVFB_DEPTH) says otherwise: 8 gives a
# PseudoColor screen with a colour map, 15 and 16 TrueColor screens of fewer bits per channel.
# The server picks its own free display number (-displayfd), so runs of several people or
# build folders at once never share or collide on a display.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: xvfb.sh start|stop STATE, or xvfb.sh run COMMAND [ARGS...]" >&2
    exit 2
fi
action=$1
if [ "$action" = run ]; then
    shift
    folder=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
    sh "$0" start "$folder/state" "${XVFB_DEPTH:-24}"
    status=0
    DISPLAY=$(cut -d' ' -f1 "$folder/state") "$@" || status=$?
    sh "$0" stop "$folder/state"
    rm -rf "$folder"
    exit "$status"
fi
state=$2

stop_server() {
    [ -f "$state" ] || return 0
    read -r display pid _ < "$state" || true
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$state"
}

case "$action" in
start)
    depth=${3:-24}
    case "$depth" in
    8 | 15 | 16 | 24) ;;
    *)
        echo "xvfb.sh: depth must be 8, 15, 16 or 24, not $depth" >&2
        exit 2
        ;;
    esac
    stop_server
    number="$state.number"
    rm -f "$number"
    # The watchdog ends a server that an interrupted test run left behind. All output goes to a
    # log so that ctest does not wait on the server's inherited pipes.
    timeout 1800 Xvfb -displayfd 3 -screen 0 "1280x1024x$depth" -nolisten tcp -noreset \
        3>"$number" </dev/null >"$state.log" 2>&1 &
    pid=$!
    tries=0
    while [ ! -s "$number" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "xvfb.sh: the virtual display did not start (see $state.log)" >&2
            kill "$pid" 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    echo ":$(head -n 1 "$number") $pid $depth" > "$state"
    rm -f "$number"
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: xvfb.sh start|stop STATE, or xvfb.sh run COMMAND [ARGS...]" >&2
    exit 2
    ;;
esac
