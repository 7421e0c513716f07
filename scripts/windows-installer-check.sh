#!/bin/sh
# Builds the Windows installer from a staged folder and tries it under Wine,
# in a Wine prefix of its own: a silent install puts the files, the Start
# menu entry, the file types and the Uninstall entry where they belong, and
# a silent uninstall takes all of them away again. The installed window
# extracts a volume named on its command line and ends, and keeps the
# language in the registry; it needs a display (scripts/windows-display.sh).
#
#   windows-installer-check.sh STAGE [VERSION]
#
# STAGE is a folder as scripts/windows-bundle.sh leaves it, with zendrel.exe.
# The installer is left in the build folder given by ZENDREL_INSTALLER_DIR
# (default: a temporary one, removed at the end).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 STAGE [VERSION]" >&2; exit 3; }
stage=$(cd "$1" && pwd)
version=${2:-$(sed -n 's/^project(Zendrel VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")}
"$here/install-deps.sh" windows-qt >&2

work=$(mktemp -d)
# A fresh Wine prefix of its own, without the offers to install Mono and
# Gecko; at the end only its own Wine is stopped.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi; rm -rf "$work"' EXIT
out="${ZENDREL_INSTALLER_DIR:-$work}"
mkdir -p "$out"

"$here/windows-icon.sh" "$work/zendrel.ico"
setup="$out/Zendrel-$version-setup.exe"
makensis -V2 -DSTAGE="$stage" -DVERSION="$version" -DICON="$work/zendrel.ico" \
    -DOUTFILE="$setup" "$here/../packaging/windows/zendrel.nsi" >&2

wineboot -i >/dev/null 2>&1
wineserver -w

passed=0 failed=0
check() {
    what=$1; shift
    if "$@" >/dev/null 2>&1; then
        passed=$((passed + 1)); echo "ok: $what"
    else
        failed=$((failed + 1)); echo "FAILED: $what"
    fi
}
absent() { ! "$@"; }
windows_folder() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
reg_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep -F -q "$2"; }
reg_has() { wine reg query "$1" 2>/dev/null | tr -d '\r' | grep -F -q "$2"; }
reg_key() { wine reg query "$1" >/dev/null 2>&1; }

programs="$(windows_folder LOCALAPPDATA)/Programs/Zendrel"
start_menu="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Zendrel.lnk"
classes='HKCU\Software\Classes'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zendrel'

check "the installer asks for no administrator" grep -a -q 'level="asInvoker"' "$setup"

# Another program's claim on one of the extensions is kept.
wine reg add "$classes\\.p01" /ve /d Other.Volume /f >/dev/null 2>&1

check "the installer runs silently" wine "$setup" /S
wineserver -w

check "the programs are in the user's programs folder" test -f "$programs/zendrel.exe"
for file in $(cd "$stage" && find . -type f | sed 's|^\./||'); do
    check "$file is installed" cmp -s "$stage/$file" "$programs/$file"
done
check "the uninstaller is installed" test -f "$programs/uninstall.exe"
check "the Start menu has Zendrel" test -f "$start_menu"
for ext in .pak .p00 .p42 .p99; do
    check "$ext opens as a Zendrel volume" reg_value "$classes\\$ext" Zendrel.Volume
done
check ".p01 stays another program's" reg_value "$classes\\.p01" Other.Volume
check ".p01 offers Zendrel beside it" reg_has "$classes\\.p01\\OpenWithProgids" Zendrel.Volume
check "the volume type has the icon" reg_value "$classes\\Zendrel.Volume\\DefaultIcon" 'zendrel.ico'
check "a volume opens with zendrel.exe" reg_value "$classes\\Zendrel.Volume\\shell\\open\\command" 'zendrel.exe" "%1"'
check "the Uninstall entry is there" reg_key "$uninstall_key"

# The installed programs at work: a volume built by r3pak.exe, extracted by
# the window from its command line, which then ends by itself.
mkdir -p "$work/src/textures"
printf 'guard = 1\n' >"$work/src/guard.lua"
printf 'stone' >"$work/src/textures/stone.dds"
settings='HKCU\Software\R3Zendrel'
check "r3pak.exe builds a volume" wine "$programs/r3pak.exe" create -q "Z:$work/src" -o "Z:$work/game.pak"
check "zendrel.exe --extract-all extracts and ends" \
    wine "$programs/zendrel.exe" --extract-all "Z:$work/game.pak" "Z:$work/out"
check "what it extracted is the folder" diff -r "$work/src" "$work/out"
check "the window stored its language" sh -c "wine reg query '$settings' /v Language | tr -d '\r' | grep -q 'RU\$'"
wine reg add "$settings" /v Language /d EN /f >/dev/null 2>&1
check "zendrel.exe starts again in English" \
    wine "$programs/zendrel.exe" --extract-all "Z:$work/game.pak" "Z:$work/again"
check "the language chosen is kept" sh -c "wine reg query '$settings' /v Language | tr -d '\r' | grep -q 'EN\$'"

wine "$programs/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; wait for that one too.
wineserver -w

check ".p01 is still another program's" reg_value "$classes\\.p01" Other.Volume
check ".p01 no longer offers Zendrel" absent reg_has "$classes\\.p01\\OpenWithProgids" Zendrel.Volume
check "the folder is gone" absent test -e "$programs"
check "the Start menu entry is gone" absent test -e "$start_menu"
for ext in .pak .p00 .p42 .p99; do
    check "$ext is no longer claimed" absent reg_key "$classes\\$ext"
done
check "the volume type is gone" absent reg_key "$classes\\Zendrel.Volume"
check "the Uninstall entry is gone" absent reg_key "$uninstall_key"
check "the window's settings are gone" absent reg_key "$settings"

echo "installer: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
