#!/bin/sh
# Puts beside the Windows programs in a folder what they need to run on a
# Windows without Qt or MinGW: the DLLs they and Qt's plugins import, found
# by reading their import tables, the plugins the window loads, Qt's own
# translations for the window's languages, and a qt.conf that makes Qt look
# for plugins and translations in that folder. The portable zip and the
# installer take the folder as it is then. Prints each file it placed,
# relative to the folder, with its size.
#
#   windows-bundle.sh FOLDER [--qt QT] [--prefix PREFIX] [--languages "ru ..."]
#
# QT and PREFIX default to ZENDREL_WINDOWS_QT and ZENDREL_WINDOWS_PREFIX, or
# else to the folders scripts/windows-qt.sh and windows-deps.sh make.
# Fails when a DLL is imported that is neither found nor a Windows system DLL.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
usage() { echo "usage: $0 FOLDER [--qt QT] [--prefix PREFIX] [--languages LANGS]" >&2; exit 3; }
[ $# -ge 1 ] || usage
folder=$1; shift
cache="${ZENDREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zendrel/windows-deps}"
qt="${ZENDREL_WINDOWS_QT:-$cache/qt}"
prefix="${ZENDREL_WINDOWS_PREFIX:-$cache/prefix}"
# The languages the window has besides English, from its translation files.
languages=$(find "$here/../src/ui/translations" -name 'zendrel_*.ts' 2>/dev/null |
    sed 's|.*/zendrel_||; s|\.ts$||' | sort | tr '\n' ' ')
while [ $# -gt 0 ]; do
    case "$1" in
        --qt) qt=$2; shift 2 ;;
        --prefix) prefix=$2; shift 2 ;;
        --languages) languages=$2; shift 2 ;;
        *) usage ;;
    esac
done
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 1; }
[ -f "$qt/bin/Qt6Core.dll" ] || { echo "no Qt for Windows in $qt (scripts/windows-qt.sh builds it)" >&2; exit 1; }

triplet=x86_64-w64-mingw32
objdump=$triplet-objdump
gcc_runtime=$(dirname "$($triplet-g++-posix -print-file-name=libstdc++-6.dll)")
# Where the DLLs to ship are, in order.
search="$folder $qt/bin $prefix/bin $gcc_runtime /usr/$triplet/lib"
# What Windows itself has: the DLLs Wine implements, less the redistributable
# compiler runtimes, which a Windows does not have by itself.
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

# The plugins the window loads: the platform, the native style, and the
# image readers the preview offers (TGA from qt6-imageformats, the others
# from qtbase).
plugins="platforms/qwindows.dll styles/qwindowsvistastyle.dll
imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qtga.dll"

placed=""
place() {
    source=$1 target=$2
    mkdir -p "$(dirname "$folder/$target")"
    if [ "$(cd "$(dirname "$source")" && pwd)/$(basename "$source")" != "$(cd "$(dirname "$folder/$target")" && pwd)/$(basename "$target")" ]; then
        cp "$source" "$folder/$target"
        # Debian's MinGW runtime comes with its symbols (libstdc++ is 23 MB
        # with them, 2 without); the copies shipped need none.
        case "$target" in *.dll) $triplet-strip --strip-unneeded "$folder/$target" ;; esac
    fi
    placed="$placed $target"
}

imports() {
    $objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'
}

is_system() {
    lower=$(echo "$1" | tr '[:upper:]' '[:lower:]')
    case "$lower" in
        msvcp[0-9]*|msvcr[0-9]*|vcruntime*|libstdc++*|libgcc*|libwinpthread*|libgomp*) return 1 ;;
        api-ms-win-*|ext-ms-win-*) return 0 ;;
    esac
    [ -f "$system_dlls/$lower" ]
}

# Copies what File imports, and what that imports, beside the programs.
resolve() {
    for dll in $(imports "$1"); do
        case " $placed " in *" $dll "*) continue ;; esac
        if is_system "$dll"; then continue; fi
        found=""
        for dir in $search; do
            if [ -f "$dir/$dll" ]; then found="$dir/$dll"; break; fi
        done
        [ -n "$found" ] || { echo "$1 imports $dll, which is neither built nor a Windows DLL" >&2; exit 1; }
        place "$found" "$dll"
        resolve "$folder/$dll"
    done
}

programs=$(find "$folder" -maxdepth 1 -name '*.exe' | sort)
[ -n "$programs" ] || { echo "no programs in $folder" >&2; exit 1; }
for program in $programs; do
    placed="$placed $(basename "$program")"
    resolve "$program"
done

for plugin in $plugins; do
    [ -f "$qt/plugins/$plugin" ] || { echo "no plugin $qt/plugins/$plugin" >&2; exit 1; }
    place "$qt/plugins/$plugin" "plugins/$plugin"
    resolve "$folder/plugins/$plugin"
done

# Qt's texts (standard buttons, dialogs) in the window's languages; Debian's
# are of the same version as the Qt built.
for language in $languages; do
    qm=/usr/share/qt6/translations/qtbase_$language.qm
    [ -f "$qm" ] || { echo "no $qm (qt6-translations-l10n)" >&2; exit 1; }
    place "$qm" "translations/qtbase_$language.qm"
done

# Without it Qt would look for its plugins and translations in the folder
# above the one of Qt6Core.dll.
printf '[Paths]\nPrefix = .\n' >"$folder/qt.conf"
placed="$placed qt.conf"

for file in $placed; do
    printf '%s\t%s\n' "$file" "$(stat -c %s "$folder/$file")"
done
