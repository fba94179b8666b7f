; SETUP.EXE, the release's installer, built by dist/make_dist.sh:
;   makensis -DINFO=package_info.nsh -DSTAGE=DIR -DOUT_FILE=SETUP.EXE setup.nsi
; It copies the two plug-ins into the Plugins folders of the browsers it
; finds (and one the user names), registers them under MozillaPlugins for
; the later browsers, installs Pixmoor with Start menu entries, and writes
; an uninstaller that removes exactly what it added.
; ANSI, since Unicode installers do not run on Windows 95; no NSIS plug-in
; DLLs, so that all code inside is the stub's.

Unicode false
SetCompressor /SOLID /FINAL lzma
; makensis runs with -WX. SETUP.EXE is the name the package asks for, and
; the installer detection it brings on later Windows suits a setup
; program; the version block names no copyright holder, as the plug-ins'
; own blocks do not agree on one.
!pragma warning disable 9000
!pragma warning disable 9100

!include "${INFO}"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "record.nsh"
!include "mozilla_plugins.nsh"

Name "Lumora ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES\Lumora"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
XPStyle on
BrandingText "Lumora ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Lumora"
VIAddVersionKey "FileDescription" "Lumora ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "OriginalFilename" "SETUP.EXE"

!define START_MENU "$SMPROGRAMS\Lumora"

Var OtherFolder

ComponentText "Setup found the Plugins folders listed below. Close your browsers first; they load new plug-ins when they start." \
  "" "Choose what to install:"

Page components
PageEx directory
  DirText "Setup installs Pixmoor, and the plug-ins that later browsers find through the registry, into the folder below." \
    "Program folder"
  PageCallbacks SkipUnlessProgramFolder
PageExEnd
PageEx directory
  DirVar $OtherFolder
  DirText "Setup copies NPLMR32.DLL and NPTMB32.DLL into the folder below. Choose the browser's Plugins folder." \
    "Plugins folder" "" "Choose the browser's Plugins folder:"
  PageCallbacks SkipUnlessOtherFolder
PageExEnd
Page instfiles

UninstallText "This removes Lumora ${VERSION}: the files Setup copied, its Start menu entries and its registry entries. Files you added are kept."
UninstPage uninstConfirm
UninstPage instfiles

; Strips a trailing backslash from the path on the stack.
Function StripBackslash
  Exch $0
  Push $1
  StrCpy $1 $0 1 -1
  ${If} $1 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Copies the plug-ins into the folder on the stack and records it.
Function InstallPluginsInto
  Exch $0
  Push $0
  Call MakeFolder
  SetOutPath $0
  File "${STAGE}\${LMR_FILE}"
  File "${STAGE}\${TMB_FILE}"
  !insertmacro RECORD_IN_LIST PluginFolder $0
  Pop $0
FunctionEnd

!include "browsers.nsh"

Section "-Program folder"
  Push $INSTDIR
  Call MakeFolder
SectionEnd

Section "Pixmoor (PXM97.EXE) with Start menu entries" SecPixmoor
  SetOutPath $INSTDIR
  File "${STAGE}\PXM97.EXE"
  Push "${START_MENU}"
  Call MakeFolder
  CreateShortCut "${START_MENU}\Pixmoor.lnk" "$INSTDIR\PXM97.EXE"
  CreateShortCut "${START_MENU}\Read me.lnk" "$INSTDIR\README.TXT"
  !insertmacro RECORD_FLAG Pixmoor
SectionEnd

!insertmacro FOR_EACH_SLOT SLOT_SECTION 1

Section "Plug-ins into another folder" SecOther
  Push $OtherFolder
  Call StripBackslash
  Pop $OtherFolder
  ${If} $OtherFolder != ""
    Push $OtherFolder
    Call InstallPluginsInto
  ${EndIf}
SectionEnd

Section "Plug-ins for later browsers (MozillaPlugins keys)" SecMozilla
  SetOutPath $INSTDIR
  File "${STAGE}\${LMR_FILE}"
  File "${STAGE}\${TMB_FILE}"
  !insertmacro WRITE_MOZILLA_PLUGINS
SectionEnd

Section "-Uninstaller"
  SetOutPath $INSTDIR
  File "${STAGE}\README.TXT"
  WriteUninstaller "$INSTDIR\UNINST.EXE"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Lumora ${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\UNINST.EXE"'
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Function ShowSlots
  !insertmacro FOR_EACH_SLOT SLOT_SHOW 1
FunctionEnd

; Finds the browsers' folders; /PLUGINS=FOLDER on the command line picks
; the other folder (for silent installs). Quotes are dropped first, since
; a caller may quote the whole option ("/PLUGINS=C:\A B") or the folder.
Function .onInit
  SetShellVarContext all
  Call FindBrowsers
  Call ShowSlots
  ${GetParameters} $0
  ${WordReplace} $0 '"' '' '+' $0
  ClearErrors
  ${GetOptions} $0 "/PLUGINS=" $1
  ${If} ${Errors}
  ${OrIf} $1 == ""
    StrCpy $OtherFolder "$PROGRAMFILES\Netscape\Communicator\Program\Plugins\"
    !insertmacro UnselectSection ${SecOther}
  ${Else}
    StrCpy $OtherFolder $1
    !insertmacro SelectSection ${SecOther}
  ${EndIf}
FunctionEnd

Function SkipUnlessProgramFolder
  ${IfNot} ${SectionIsSelected} ${SecPixmoor}
  ${AndIfNot} ${SectionIsSelected} ${SecMozilla}
    Abort
  ${EndIf}
FunctionEnd

Function SkipUnlessOtherFolder
  ${IfNot} ${SectionIsSelected} ${SecOther}
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; The plug-ins where Setup copied them, with the class file the player
  ; writes beside itself.
  StrCpy $0 0
  ${Do}
    ReadRegStr $1 HKLM "${UNINST_KEY}" "PluginFolder$0"
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
    Delete "$1\${LMR_FILE}"
    Delete "$1\${TMB_FILE}"
    Delete "$1\${JAVA_CLASS_FILE}"
    IntOp $0 $0 + 1
  ${Loop}

  ${If} ${Recorded} MozillaPlugins
    !insertmacro DELETE_MOZILLA_PLUGINS
    Delete "$INSTDIR\${LMR_FILE}"
    Delete "$INSTDIR\${TMB_FILE}"
    Delete "$INSTDIR\${JAVA_CLASS_FILE}"
  ${EndIf}
  ${If} ${Recorded} Pixmoor
    Delete "${START_MENU}\Pixmoor.lnk"
    Delete "${START_MENU}\Read me.lnk"
    Delete "$INSTDIR\PXM97.EXE"
  ${EndIf}
  Delete "$INSTDIR\README.TXT"
  Delete "$INSTDIR\UNINST.EXE"
  Call un.RemoveMadeFolders
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
