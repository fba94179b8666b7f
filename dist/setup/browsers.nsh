; Finds the Plugins folders of the Netscape browsers installed on this
; machine and gives each a component of its own, named at run time.
;
; Every version of the family writes its install folder to
;   HKLM\SOFTWARE\Netscape\<product>\<version>\Main, "Install Directory"
; with <product> "Netscape Navigator" for 2.x to 4.x (Communicator too)
; and "Netscape 6" for 6.x. Versions 2 to 4 keep netscape.exe and the
; Plugins folder in the install folder's "Program" subfolder; 6.x keeps
; both in the install folder itself. The layout is told apart by the
; "Program" folder rather than by the version string. Later members of the
; family read the MozillaPlugins keys instead (mozilla_plugins.nsh).

!define BROWSER_SLOTS 8

; Expands MACRO for each slot number 1 .. BROWSER_SLOTS.
!macro FOR_EACH_SLOT MACRO N
  !insertmacro ${MACRO} ${N}
  !if ${N} < ${BROWSER_SLOTS}
    !define /redef /math NEXT_SLOT ${N} + 1
    !insertmacro FOR_EACH_SLOT ${MACRO} ${NEXT_SLOT}
  !endif
!macroend

; A slot: the folder found (empty when none) and its browser's name ...
!macro SLOT_VARS N
  Var SlotFolder${N}
  Var SlotBrowser${N}
!macroend
!insertmacro FOR_EACH_SLOT SLOT_VARS 1

; ... and the section that copies the plug-ins there.
!macro SLOT_SECTION N
  Section "" SecSlot${N}
    ${If} $SlotFolder${N} != ""
      Push $SlotFolder${N}
      Call InstallPluginsInto
    ${EndIf}
  SectionEnd
!macroend

; Puts the folder $0 of browser $1 into the first free slot, unless a
; slot holds it already (several versions may share one folder).
!macro SLOT_TAKE N
  ${If} $SlotFolder${N} == $0
    Return
  ${ElseIf} $SlotFolder${N} == ""
    StrCpy $SlotFolder${N} $0
    StrCpy $SlotBrowser${N} $1
    Return
  ${EndIf}
!macroend

; Shows a filled slot as a ticked component; hides an empty one (in
; ShowSlots, after the sections).
!macro SLOT_SHOW N
  ${If} $SlotFolder${N} != ""
    SectionSetText ${SecSlot${N}} "$SlotBrowser${N}: $SlotFolder${N}"
    !insertmacro SelectSection ${SecSlot${N}}
  ${Else}
    SectionSetText ${SecSlot${N}} ""
    !insertmacro UnselectSection ${SecSlot${N}}
  ${EndIf}
!macroend

Function TakeSlot
  !insertmacro FOR_EACH_SLOT SLOT_TAKE 1
FunctionEnd

; The Plugins folder of the install folder on the stack.
Function PluginsFolderOf
  Exch $0
  ${If} ${FileExists} "$0\Program\*.*"
    StrCpy $0 "$0\Program\Plugins"
  ${Else}
    StrCpy $0 "$0\Plugins"
  ${EndIf}
  Exch $0
FunctionEnd

; Takes a slot for each version under HKLM\SOFTWARE\Netscape\PRODUCT whose
; install folder still exists.
!macro FIND_BROWSERS PRODUCT
  StrCpy $2 0
  ${Do}
    EnumRegKey $3 HKLM "SOFTWARE\Netscape\${PRODUCT}" $2
    ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    IntOp $2 $2 + 1
    ReadRegStr $0 HKLM "SOFTWARE\Netscape\${PRODUCT}\$3\Main" "Install Directory"
    ${IfThen} $0 == "" ${|} ${Continue} ${|}
    Push $0
    Call StripBackslash
    Pop $0
    ${IfNot} ${FileExists} "$0\*.*"
      ${Continue}
    ${EndIf}
    Push $0
    Call PluginsFolderOf
    Pop $0
    StrCpy $1 "Netscape $3"
    Call TakeSlot
  ${Loop}
!macroend

Function FindBrowsers
  Push $0
  Push $1
  Push $2
  Push $3
  !insertmacro FIND_BROWSERS "Netscape Navigator"
  !insertmacro FIND_BROWSERS "Netscape 6"
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
