#!/bin/sh
# Runs a command with a Wine prefix of the project's own, made once outside
# the checkout, so that the tests neither meet a user's Windows settings nor
# wait for Wine's first start each time.
set -eu
export WINEPREFIX="${ZENDREL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zendrel/wine}"
export WINEDEBUG=-all
# No Mono or Gecko to offer: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
# Wine's own processes (its server, services) are started here, holding none
# of the command's output open: ones that the first test started would hold
# that test's, and ctest would count the whole run as its time.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
exec "$@"
