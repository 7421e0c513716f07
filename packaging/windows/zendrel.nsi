; The Windows installer of Zendrel: the staged folder (the programs, Qt's
; DLLs, plugins and translations, as scripts/windows-bundle.sh leaves it) into
; the user's own programs folder, without administrator rights.
;
;   makensis -DSTAGE=/abs/folder -DVERSION=0.1.0 -DICON=/abs/zendrel.ico \
;            [-DOUTFILE=/abs/Zendrel-0.1.0-setup.exe] packaging/windows/zendrel.nsi
;
; The paths are absolute, as makensis works in this script's folder.
; /S installs or uninstalls silently; /D=folder (last) chooses the folder.

!ifndef STAGE
  !error "STAGE, the staged folder, is needed"
!endif
!ifndef VERSION
  !error "VERSION is needed"
!endif
!ifndef ICON
  !error "ICON, the .ico of the window, is needed"
!endif
!ifndef OUTFILE
  !define OUTFILE "Zendrel-${VERSION}-setup.exe"
!endif

!define APP "Zendrel"
!define PROGID "Zendrel.Volume"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zendrel"

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${APP} ${VERSION}"

!include "LogicLib.nsh"
!include "MUI2.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zendrel.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

; The exact files of the stage, for installing and for removing again.
!tempfile FILE_LISTS
; makensis works in this script's folder (unless /NOCD), where the helper is.
!system 'sh ./stage-lists.sh "${STAGE}" "${FILE_LISTS}"' = 0
!include "${FILE_LISTS}"
!delfile "${FILE_LISTS}"

; Opens the extension with Zendrel: offered beside any other program, and
; the default unless another program already is.
!macro ZendrelClaim EXT
  WriteRegStr HKCU "${CLASSES}\${EXT}\OpenWithProgids" "${PROGID}" ""
  ReadRegStr $0 HKCU "${CLASSES}\${EXT}" ""
  ${If} $0 == ""
    WriteRegStr HKCU "${CLASSES}\${EXT}" "" "${PROGID}"
  ${EndIf}
!macroend

; Takes back what ZendrelClaim wrote, and the keys if nothing else is in them.
!macro ZendrelRelease EXT
  DeleteRegValue HKCU "${CLASSES}\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}\OpenWithProgids"
  ReadRegStr $0 HKCU "${CLASSES}\${EXT}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\${EXT}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${CLASSES}\${EXT}"
!macroend

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Zendrel"
  !insertmacro ZendrelInstallFiles
  File "/oname=zendrel.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\zendrel.exe" "" "$INSTDIR\zendrel.ico" 0

  ; The volumes: .pak and the parts .p00 to .p99.
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Ravnor III archive volume"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\zendrel.ico,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\zendrel.exe" "%1"'
  !insertmacro ZendrelClaim ".pak"
  StrCpy $1 0
  ${Do}
    IntFmt $2 "%02d" $1
    !insertmacro ZendrelClaim ".p$2"
    IntOp $1 $1 + 1
  ${LoopUntil} $1 > 99

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zendrel Maintainers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zendrel.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; Tells Explorer that the file types changed.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !insertmacro ZendrelRemoveFiles
  Delete "$INSTDIR\zendrel.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${APP}.lnk"

  !insertmacro ZendrelRelease ".pak"
  StrCpy $1 0
  ${Do}
    IntFmt $2 "%02d" $1
    !insertmacro ZendrelRelease ".p$2"
    IntOp $1 $1 + 1
  ${LoopUntil} $1 > 99
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The window's settings, which it writes from its first start on.
  DeleteRegKey HKCU "Software\R3Zendrel"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
