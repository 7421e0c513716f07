#!/bin/sh
# Writes, for zendrel.nsi, the NSIS lines that install exactly the files of
# the staged folder and those that remove exactly them again, so that the
# uninstaller leaves whatever else a user put into the folder.
#   stage-lists.sh STAGE OUTPUT
# The $INSTDIR in single quotes is NSIS's, for makensis to expand.
# shellcheck disable=SC2016
set -eu
stage=$1 output=$2
[ -f "$stage/zendrel.exe" ] || { echo "no zendrel.exe in $stage" >&2; exit 1; }

# NSIS wants Windows separators; the names are the project's own, without
# quotes or dollar signs. printf, as echo of some shells reads backslashes.
# shellcheck disable=SC1003
windows() { printf '%s' "$1" | tr '/' '\\'; }

{
    echo '!macro ZendrelInstallFiles'
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        dir=${dir#./}; dir=${dir#.}
        if [ -n "$dir" ]; then
            printf '  SetOutPath "$INSTDIR\\%s"\n' "$(windows "$dir")"
        else
            printf '  SetOutPath "$INSTDIR"\n'
        fi
        (cd "$stage/${dir:-.}" && find . -maxdepth 1 -type f | sort) | while read -r file; do
            printf '  File "%s"\n' "$stage/${dir:+$dir/}${file#./}"
        done
    done
    echo '  SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro ZendrelRemoveFiles'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        printf '  Delete "$INSTDIR\\%s"\n' "$(windows "${file#./}")"
    done
    # Deepest folders first; RMDir leaves a folder that still has anything in it.
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        printf '  RMDir "$INSTDIR\\%s"\n' "$(windows "${dir#./}")"
    done
    echo '!macroend'
} >"$output"
