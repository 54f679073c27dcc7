; The per-user installer of the Windows application (NSIS 3, 64-bit, Unicode).
;
; Installs into the user's programs folder with no administrator prompt (any other folder only
; inside the user's profile), adds a Start-menu
; shortcut and an entry in the user's installed programs, makes sure the WebView2 runtime is
; there (runtime-setup.exe: downloads and runs Microsoft's bootstrapper only when it is
; missing), and writes an uninstaller that removes everything but the user's data, unless the
; user ticks the box for it (in a silent uninstall: the /PURGE switch).
;
; Everything product-specific comes from the build (makensis -D...): PRODUCT, VERSION,
; VERSION4, COMPANY, COPYRIGHT, IDENTIFIER, EXE, EXE_NAME, ICON, RUNTIME_SETUP, OUTFILE.

Unicode true
Target amd64-unicode

; Signing (make sign-windows): the uninstaller is signed as it is written into the installer.
!if "$%VORNAK_SIGN_UNINSTALLER%" != "$${U+25}VORNAK_SIGN_UNINSTALLER%"
  !uninstfinalize '"$%VORNAK_SIGN_UNINSTALLER%" "%1"' = 0
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define USER_DATA "$LOCALAPPDATA\${IDENTIFIER}"
!define RUNTIME_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${COMPANY}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE InstallFolderLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.UserDataPage un.UserDataLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Spanish"

LangString RuntimeMissing ${LANG_SPANISH} "No se ha podido instalar Microsoft Edge WebView2 Runtime, que ${PRODUCT} necesita para mostrar el panel."
LangString RuntimeDownload ${LANG_SPANISH} "La descarga del instalador de Microsoft ha fallado"
LangString RuntimeSignature ${LANG_SPANISH} "El instalador descargado no lleva una firma válida de Microsoft y no se ha ejecutado"
LangString RuntimeNotStarted ${LANG_SPANISH} "El instalador descargado no se ha podido iniciar"
LangString RuntimeFailed ${LANG_SPANISH} "El instalador de Microsoft ha fallado"
LangString RuntimeRevocation ${LANG_SPANISH} "No se ha podido comprobar si la firma del instalador descargado ha sido revocada, y no se ha ejecutado"
LangString RuntimeByHand ${LANG_SPANISH} "Instálelo a mano desde ${RUNTIME_PAGE} (descargue el Evergreen Bootstrapper o el Evergreen Standalone Installer y ejecútelo) y vuelva a abrir ${PRODUCT}."
LangString RuntimeChecking ${LANG_SPANISH} "Comprobando Microsoft Edge WebView2 Runtime..."
LangString RuntimePresent ${LANG_SPANISH} "Microsoft Edge WebView2 Runtime ya está instalado."
LangString RuntimeInstalled ${LANG_SPANISH} "Microsoft Edge WebView2 Runtime se ha instalado."
LangString UserDataTitle ${LANG_SPANISH} "Datos de usuario"
LangString UserDataText ${LANG_SPANISH} "La sesión, las cookies y la caché de ${PRODUCT} se conservan en ${USER_DATA}."
LangString UserDataBox ${LANG_SPANISH} "Eliminar también mis datos de usuario"

; The install folder. A folder outside the user's profile (one made under C:\, say) lets
; every signed-in user write into it, and so replace the program this user runs: it is refused
; before anything is written, in the directory page and for a silent install.
LangString FolderOutsideProfile ${LANG_SPANISH} "${PRODUCT} solo se puede instalar dentro de su carpeta de usuario ($PROFILE), donde ninguna otra cuenta puede modificar el programa. Elija una carpeta dentro de ella, por ejemplo $LOCALAPPDATA\Programs\${PRODUCT}."

; $0 = 1 when $INSTDIR, as a full path, lies inside the user's profile folder.
Function InstallFolderInProfile
  Push $1
  Push $2
  Push $3
  StrCpy $0 0
  ; The full path, with any "." and ".." resolved.
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $3 "$PROFILE\"
    StrLen $2 $3
    StrCpy $2 $1 $2
    ; StrCmp compares without regard to case, as the file system does.
    ${If} $2 == $3
    ${AndIf} $1 != $3
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

Function InstallFolderLeave
  Call InstallFolderInProfile
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderOutsideProfile)"
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} ${Silent}
    Call InstallFolderInProfile
    ${If} $0 != 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderOutsideProfile)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Gives the shortcut LINK the AppUserModelID ID (its System.AppUserModel.ID property), the id
; the program sets for its process: a pinned shortcut and the running window then share one
; taskbar button. A failure leaves the shortcut as it was, grouped by executable.
!macro SetShortcutAppUserModelId LINK ID
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${If} $1 P<> 0
      ${IPersistFile::Load} $1 '("${LINK}",${STGM_READWRITE})'
      ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
      ${If} $2 P<> 0
        System::Call 'SHLWAPI::SHStrDupW(w "${ID}", *p .r4)i'
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r3'
        System::Call '*${SYSSTRUCT_PROPVARIANT}(${VT_LPWSTR},,p r4)p.r5'
        ${IPropertyStore::SetValue} $2 '($3,$5)'
        ${IPropertyStore::Commit} $2 ""
        System::Free $3
        System::Free $5
        System::Call 'OLE32::CoTaskMemFree(p r4)'
        ${IUnknown::Release} $2 ""
        ${IPersistFile::Save} $1 '("${LINK}",1)'
      ${EndIf}
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
!macroend

Var RuntimeNote
Var PurgeBox
Var Purge

Section "${PRODUCT}" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
  !insertmacro SetShortcutAppUserModelId "$SMPROGRAMS\${PRODUCT}.lnk" "${IDENTIFIER}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The web engine: nothing is downloaded when a runtime is installed.
Section "-WebView2"
  DetailPrint "$(RuntimeChecking)"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\runtime-setup.exe" "${RUNTIME_SETUP}"
  ExecWait '"$PLUGINSDIR\runtime-setup.exe" "$PLUGINSDIR"' $0
  ClearErrors
  FileOpen $1 "$PLUGINSDIR\runtime-setup.txt" r
  ${IfNot} ${Errors}
    FileRead $1 $RuntimeNote
    FileClose $1
  ${EndIf}
  ${If} $0 == 0
    DetailPrint "$(RuntimePresent)"
    Return
  ${ElseIf} $0 == 1
    DetailPrint "$(RuntimeInstalled)"
    Return
  ${ElseIf} $0 == 2
    StrCpy $2 "$(RuntimeDownload)"
  ${ElseIf} $0 == 3
    StrCpy $2 "$(RuntimeSignature)"
  ${ElseIf} $0 == 4
    StrCpy $2 "$(RuntimeNotStarted)"
  ${ElseIf} $0 == 7
    StrCpy $2 "$(RuntimeRevocation)"
  ${Else}
    StrCpy $2 "$(RuntimeFailed)"
  ${EndIf}
  StrCpy $3 "$(RuntimeMissing)$\r$\n$\r$\n$2 ($RuntimeNote).$\r$\n$\r$\n$(RuntimeByHand)"
  DetailPrint "$3"
  ; Kept beside the program for silent installs, whose messages nobody sees.
  FileOpen $1 "$INSTDIR\webview2-runtime.txt" w
  FileWriteUTF16LE /BOM $1 "$3$\r$\n"
  FileClose $1
  MessageBox MB_OK|MB_ICONEXCLAMATION "$3" /SD IDOK
  SetErrorLevel 3
SectionEnd

Function un.UserDataPage
  !insertmacro MUI_HEADER_TEXT "$(UserDataTitle)" ""
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "$(UserDataText)"
  Pop $0
  ${NSD_CreateCheckbox} 0 44u 100% 12u "$(UserDataBox)"
  Pop $PurgeBox
  ${If} $Purge == 1
    ${NSD_Check} $PurgeBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.UserDataLeave
  ${NSD_GetState} $PurgeBox $Purge
  ${If} $Purge == ${BST_CHECKED}
    StrCpy $Purge 1
  ${Else}
    StrCpy $Purge 0
  ${EndIf}
FunctionEnd

Function un.onInit
  StrCpy $Purge 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    StrCpy $Purge 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\webview2-runtime.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $Purge == 1
    RMDir /r "${USER_DATA}"
  ${EndIf}
SectionEnd
