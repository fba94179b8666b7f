; The install record: what Setup added, kept as values of its uninstall key
; so that the uninstaller removes exactly that. A second install adds to
; the record instead of replacing it, so nothing an earlier install put
; somewhere else is forgotten.
;   PluginFolderN      a folder the plug-ins were copied into (N from 0)
;   MadeFolderN        a folder Setup made (removed when empty)
;   Pixmoor            1 when PXM97.EXE and the Start menu entries were added
;   MozillaPlugins     1 when the MozillaPlugins keys were written
;   MozillaPluginsMade 1 when Setup made HKLM\SOFTWARE\MozillaPlugins itself

!define UNINST_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Lumora"

; Adds VALUE to the numbered values NAME0, NAME1, ... unless it is there.
!macro RECORD_IN_LIST NAME VALUE
  Push "${VALUE}"
  Push "${NAME}"
  Call RecordInList
!macroend

Function RecordInList
  Exch $1
  Exch
  Exch $0
  Push $2
  Push $3
  StrCpy $2 0
  ${Do}
    ReadRegStr $3 HKLM "${UNINST_KEY}" "$1$2"
    ${If} $3 == ""
      WriteRegStr HKLM "${UNINST_KEY}" "$1$2" $0
      ${ExitDo}
    ${EndIf}
    ${IfThen} $3 == $0 ${|} ${ExitDo} ${|}
    IntOp $2 $2 + 1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Makes the folder on the stack, recording each folder of its path that
; did not exist, the deepest first.
Function MakeFolder
  Exch $0
  Push $1
  StrCpy $1 $0
  ${DoUntil} $1 == ""
    ${IfThen} ${FileExists} "$1\*.*" ${|} ${ExitDo} ${|}
    !insertmacro RECORD_IN_LIST MadeFolder $1
    ${GetParent} $1 $1
  ${Loop}
  CreateDirectory $0
  Pop $1
  Pop $0
FunctionEnd

; Sets a 1 flag of the record.
!macro RECORD_FLAG NAME
  WriteRegDWORD HKLM "${UNINST_KEY}" "${NAME}" 1
!macroend

; True when a flag of the record is 1: ${If} ${Recorded} NAME.
Var RecordValue
!macro _Recorded _a _b _t _f
  ReadRegDWORD $RecordValue HKLM "${UNINST_KEY}" "${_b}"
  IntCmp $RecordValue 1 `${_t}` `${_f}` `${_f}`
!macroend
!define Recorded `"" Recorded`

; Removes the folders Setup made that are empty now. A folder that held
; only another such folder empties when that one goes, so passes repeat
; until one removes nothing.
Function un.RemoveMadeFolders
  Push $0
  Push $1
  Push $2
  ${Do}
    StrCpy $2 0
    StrCpy $0 0
    ${Do}
      ReadRegStr $1 HKLM "${UNINST_KEY}" "MadeFolder$0"
      ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
      ${If} ${FileExists} "$1\*.*"
        RMDir $1
        ${IfNot} ${FileExists} "$1\*.*"
          StrCpy $2 1
        ${EndIf}
      ${EndIf}
      IntOp $0 $0 + 1
    ${Loop}
  ${LoopUntil} $2 = 0
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
