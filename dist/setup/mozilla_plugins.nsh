; The MozillaPlugins keys, where the later browsers of the Netscape family
; look for plug-ins outside their own folders:
;   HKLM\SOFTWARE\MozillaPlugins\<plug-in id>
;     Path, Description, ProductName, Vendor, Version
;     MimeTypes\<MIME type>: Description, Suffixes
; One key per plug-in, pointing at its copy in the program folder. The
; values come from the plug-ins' version blocks (package_info.sh).

!define MOZILLA_PLUGINS "SOFTWARE\MozillaPlugins"

!macro WRITE_PLUGIN_KEY P
  !define /redef KEY "${MOZILLA_PLUGINS}\${${P}_ID}"
  WriteRegStr HKLM "${KEY}" "Path" "$INSTDIR\${${P}_FILE}"
  WriteRegStr HKLM "${KEY}" "Description" "${${P}_DESCRIPTION}"
  WriteRegStr HKLM "${KEY}" "ProductName" "${${P}_PRODUCT}"
  WriteRegStr HKLM "${KEY}" "Vendor" "${${P}_VENDOR}"
  WriteRegStr HKLM "${KEY}" "Version" "${${P}_VERSION}"
  WriteRegStr HKLM "${KEY}\MimeTypes\${${P}_MIME}" "Description" "${${P}_MIME_DESCRIPTION}"
  WriteRegStr HKLM "${KEY}\MimeTypes\${${P}_MIME}" "Suffixes" "${${P}_SUFFIXES}"
!macroend

!macro WRITE_MOZILLA_PLUGINS
  ClearErrors
  EnumRegKey $0 HKLM "${MOZILLA_PLUGINS}" 0
  ${If} ${Errors}
    !insertmacro RECORD_FLAG MozillaPluginsMade
  ${EndIf}
  !insertmacro WRITE_PLUGIN_KEY LMR
  !insertmacro WRITE_PLUGIN_KEY TMB
  !insertmacro RECORD_FLAG MozillaPlugins
!macroend

; Removes our two keys, and MozillaPlugins itself when Setup made it and
; nothing else is registered there now.
!macro DELETE_MOZILLA_PLUGINS
  DeleteRegKey HKLM "${MOZILLA_PLUGINS}\${LMR_ID}"
  DeleteRegKey HKLM "${MOZILLA_PLUGINS}\${TMB_ID}"
  ${If} ${Recorded} MozillaPluginsMade
    DeleteRegKey /ifempty HKLM "${MOZILLA_PLUGINS}"
  ${EndIf}
!macroend
