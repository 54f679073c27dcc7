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
; VERSION4, COMPANY, COPYRIGHT, IDENTIFIER, INSTANCE (the name of the object the running
; program holds, made from the identifier as the program makes it), EXE, EXE_NAME, ICON,
; RUNTIME_SETUP, OUTFILE.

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
LangString UserDataInUse ${LANG_SPANISH} "${PRODUCT} está abierto, o su motor web todavía no ha terminado, y sus datos de usuario (${USER_DATA}) no se pueden eliminar mientras tanto. No se ha desinstalado nada. Cierre ${PRODUCT}, espere unos segundos y vuelva a desinstalarlo."

; The install folder. A folder outside the user's profile (one made under C:\, say) lets
; every signed-in user write into it, and so replace the program this user runs: it is refused
; before anything is written, in the directory page and for a silent install.
LangString FolderOutsideProfile ${LANG_SPANISH} "${PRODUCT} solo se puede instalar dentro de su carpeta de usuario ($PROFILE), donde ninguna otra cuenta puede modificar el programa. Elija una carpeta dentro de ella, por ejemplo $LOCALAPPDATA\Programs\${PRODUCT}."

LangString FolderLinkedOutside ${LANG_SPANISH} "La carpeta $INSTDIR lleva, a través de un enlace, fuera de su carpeta de usuario ($PROFILE), a $RealFolder, donde otras cuentas podrían modificar el programa. Elija una carpeta dentro de su carpeta de usuario, por ejemplo $LOCALAPPDATA\Programs\${PRODUCT}."

; Where the system really puts what a path names, through every junction or link on the way
; (without the system's "\\?\" prefix), or "" when it cannot be told.
Var RealFolder

; $RealFolder = the real path of the existing file or folder $R1.
Function RealPathOf
  StrCpy $RealFolder ""
  ; No access asked: the handle only names it. FILE_FLAG_BACKUP_SEMANTICS opens folders too.
  System::Call 'kernel32::CreateFileW(w "$R1", i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .R2'
  ${If} $R2 P<> -1
    System::Call 'kernel32::GetFinalPathNameByHandleW(p R2, w .R3, i ${NSIS_MAX_STRLEN}, i 0) i .R4'
    System::Call 'kernel32::CloseHandle(p R2)'
    ${If} $R4 > 0
    ${AndIf} $R4 < ${NSIS_MAX_STRLEN}
      StrCpy $R4 $R3 8
      ${If} $R4 == "\\?\UNC\"
        StrCpy $R3 $R3 "" 8
        StrCpy $RealFolder "\\$R3"
      ${Else}
        StrCpy $R4 $R3 4
        ${IfThen} $R4 == "\\?\" ${|} StrCpy $RealFolder $R3 "" 4 ${|}
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; $0 = 1 when $INSTDIR lies inside the user's profile folder: as a full path, and where the
; system really puts it. A junction or link inside the profile can lead anywhere, to a folder
; every account may write to among others: what decides is the real path of the deepest part
; of $INSTDIR that exists, even as a link that leads nowhere (the installer makes the rest
; inside it), compared with the profile's own real path.
Function InstallFolderInProfile
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrCpy $0 0
  StrCpy $RealFolder ""
  ; The full path, with any "." and ".." resolved.
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .R0, p 0) i .R2'
  ${If} $R2 > 0
  ${AndIf} $R2 < ${NSIS_MAX_STRLEN}
    StrCpy $R3 "$PROFILE\"
    StrLen $R2 $R3
    StrCpy $R2 $R0 $R2
    ; StrCmp compares without regard to case, as the file system does.
    ${If} $R2 == $R3
    ${AndIf} $R0 != $R3
      StrCpy $R1 $PROFILE
      Call RealPathOf
      StrCpy $R5 $RealFolder
      ; The deepest existing part: $INSTDIR itself, or the folder it will be made in.
      StrCpy $R1 $R0
      ${Do}
        System::Call 'kernel32::GetFileAttributesW(w "$R1") i .R2'
        ${IfThen} $R2 != -1 ${|} ${Break} ${|}
        ${GetParent} $R1 $R1
      ${LoopUntil} $R1 == ""
      ${If} $R1 != ""
      ${AndIf} $R5 != ""
        Call RealPathOf
        ${If} $RealFolder != ""
          StrLen $R2 "$R5\"
          StrCpy $R2 $RealFolder $R2
          ${If} $R2 == "$R5\"
            StrCpy $0 1
          ${ElseIf} $RealFolder == $R5
          ${AndIf} $R1 != $R0
            ; The profile itself, as the folder the install folder will be made in.
            StrCpy $0 1
          ${EndIf}
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Shows why $INSTDIR was refused.
Function InstallFolderRefused
  ${If} $RealFolder == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderOutsideProfile)" /SD IDOK
  ${Else}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderLinkedOutside)" /SD IDOK
  ${EndIf}
FunctionEnd

Function InstallFolderLeave
  Call InstallFolderInProfile
  ${If} $0 != 1
    Call InstallFolderRefused
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} ${Silent}
    Call InstallFolderInProfile
    ${If} $0 != 1
      Call InstallFolderRefused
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
Var UserDataAside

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

; Whether the user's data can be removed now, before anything is: $0 = 1 when the folder is
; missing, or when neither the program nor a browser process of the web engine uses it and the
; folder has been moved aside whole, to $UserDataAside, to be removed from there. Removing it
; in place while either runs would leave the session half deleted under them.
Function un.ClaimUserData
  StrCpy $0 0
  StrCpy $UserDataAside ""
  ; The program holds this object from its start to its end (one copy per session).
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${INSTANCE}") p .r1 ?e'
  Pop $2
  ${If} $1 P<> 0
    System::Call 'kernel32::CloseHandle(p r1)'
    Return
  ${EndIf}
  ; ERROR_FILE_NOT_FOUND: no such object. Any other failure (one of another account, say)
  ; counts as running.
  ${IfThen} $2 != 2 ${|} Return ${|}
  System::Call 'kernel32::GetFileAttributesW(w "${USER_DATA}") i .r1'
  ${If} $1 == -1
    StrCpy $0 1
    Return
  ${EndIf}
  ; The engine's browser process holds its lock file open, shared for reading only, from its
  ; start to its end, and may outlive the program by a while: asked for without sharing,
  ; that file is refused (ERROR_SHARING_VIOLATION) while the process runs.
  System::Call 'kernel32::CreateFileW(w "${USER_DATA}\EBWebView\lockfile", i 0x80000000, i 0, p 0, i 3, i 0, p 0) p .r1 ?e'
  Pop $2
  ${If} $1 P<> -1
    System::Call 'kernel32::CloseHandle(p r1)'
  ${ElseIf} $2 == 32
    Return
  ${EndIf}
  ; Moved aside as a whole, or not at all: the system refuses to rename a folder that a
  ; process holds open without sharing its deletion (as its working folder, say), and, on
  ; Windows' own file systems, one with any file below it open.
  StrCpy $UserDataAside "${USER_DATA}.eliminado"
  RMDir /r "$UserDataAside"
  ClearErrors
  Rename "${USER_DATA}" "$UserDataAside"
  ${If} ${Errors}
    StrCpy $UserDataAside ""
    Return
  ${EndIf}
  StrCpy $0 1
FunctionEnd

Function un.onInit
  StrCpy $Purge 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    StrCpy $Purge 1
  ${EndIf}
  ; A silent /PURGE is refused before anything is removed, with exit code 2.
  ${If} $Purge == 1
  ${AndIf} ${Silent}
    Call un.ClaimUserData
    ${If} $0 != 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(UserDataInUse)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Asked here when the box was ticked on the page (a silent /PURGE was asked in un.onInit).
  ${If} $Purge == 1
  ${AndIfNot} ${Silent}
    Call un.ClaimUserData
    ${If} $0 != 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(UserDataInUse)"
      Abort "$(UserDataInUse)"
    ${EndIf}
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\webview2-runtime.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $UserDataAside != ""
    RMDir /r "$UserDataAside"
  ${EndIf}
SectionEnd
