#!/bin/sh
# Runs a command on an X display of its own with a window manager, for the
# window under Wine: Qt for Windows has no offscreen platform, and without a
# window manager no window of Wine's becomes active. CI has no display.
#   windows-display.sh COMMAND [ARGUMENT...]
set -eu
if [ "${1:-}" = "--inside" ]; then
    shift
    openbox >/dev/null 2>&1 &
    manager=$!
    trap 'kill "$manager" 2>/dev/null || true' EXIT
    # Openbox names itself on the root window once it manages the screen.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "openbox did not start" >&2; exit 1; }
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    exit "$status"
fi
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 3; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
