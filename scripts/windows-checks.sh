#!/bin/bash
# What the Windows build must keep beyond its own tests, checked from Linux:
#  - the zip's programs load no DLL but the system's and the zip's own;
#  - r3pak.exe builds from a folder what r3pak builds: the same data, names,
#    attributes, sizes and write times, the same size; only each file's
#    creation and access times may differ, since Wine shows a file's write
#    time as its creation time and reading it moves its access time;
#  - each extracts the other's volume to the same files, contents and times.
# Usage: windows-checks.sh LINUX_R3PAK WINDOWS_BUILD_DIR (under Wine's prefix).
set -eu

linux_r3pak=$1
build=$2
zip=$(realpath "$(ls "$build"/zendrel-*-windows-x86_64.zip)")  # unpacked from another folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The DLLs every Windows (7 and later) has; anything else must come in the
# zip. The second line is what Qt and the window import.
system_dlls="kernel32.dll user32.dll advapi32.dll msvcrt.dll ntdll.dll shell32.dll ole32.dll ws2_32.dll
bcrypt.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll dwmapi.dll dxgi.dll gdi32.dll imm32.dll mpr.dll netapi32.dll
oleaut32.dll shcore.dll shlwapi.dll userenv.dll uxtheme.dll version.dll winmm.dll wtsapi32.dll"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
for program in $(find "$work/zip" -iname '*.exe' -o -iname '*.dll'); do
    for dll in $(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
        case " $(echo $system_dlls) " in *" $dll "*) continue ;; esac
        case "$dll" in api-ms-win-*) continue ;; esac
        [ -n "$(find "$work/zip" -iname "$dll")" ] || fail "$(basename "$program") needs $dll, which the zip does not hold"
    done
done

# A folder with accents, an empty file, a read-only file, nested folders
# and times of its own.
src="$work/src"
mkdir -p "$src/Data/Textures" "$src/Scripts"
printf 'guard = 1\n' > "$src/Scripts/guard.lua"
head -c 5000 /dev/zero | tr '\0' 'x' > "$src/Data/Textures/wall.tga"
: > "$src/Data/empty.txt"
printf 'café\n' > "$src/Data/café.txt"
printf 'readonly\n' > "$src/Data/readme.txt"
chmod a-w "$src/Data/readme.txt"
find "$src" -exec touch -d '2006-10-13 14:05:09.0700000' {} +

r3pak_exe=$(find "$work/zip" -iname r3pak.exe)
export SOURCE_DATE_EPOCH=1160748309
"$linux_r3pak" create -q "$src" -o "$work/linux.pak" --no-comments
wine "$r3pak_exe" create -q "Z:$src" -o "Z:$work/windows.pak" --no-comments 2>"$work/err" ||
    fail "r3pak.exe create: $(cat "$work/err")"
table=$("$linux_r3pak" info "$work/linux.pak" | sed -n 's/^FileTable: *0x//p')
without_times() { "$linux_r3pak" list --json "$1" | grep -v '"creation_time\|"last_access_time'; }
[ "$(stat -c %s "$work/linux.pak")" = "$(stat -c %s "$work/windows.pak")" ] &&
    cmp -s -n "$((16#$table))" "$work/linux.pak" "$work/windows.pak" &&
    [ "$(without_times "$work/linux.pak")" = "$(without_times "$work/windows.pak")" ] ||
    fail "r3pak.exe and r3pak build different volumes from one folder"

"$linux_r3pak" extract -q "$work/windows.pak" -C "$work/by-linux"
wine "$r3pak_exe" extract -q "Z:$work/linux.pak" -C "Z:$work/by-windows" 2>"$work/err" ||
    fail "r3pak.exe extract: $(cat "$work/err")"
# An empty file takes the moment of its extraction, as on Linux.
listing() {
    (cd "$1" && find . -type f -size +0 -printf '%p %s %TY-%Tm-%Td %TH:%TM:%TS\n' | sort &&
        find . -type f -exec md5sum {} + | sort)
}
[ "$(listing "$work/by-linux")" = "$(listing "$work/by-windows")" ] ||
    fail "the two extractions differ: $(diff <(listing "$work/by-linux") <(listing "$work/by-windows") | head -5)"

[ "$failed" -eq 0 ] && echo "windows checks: 2 passed, 0 failed"
exit "$failed"
