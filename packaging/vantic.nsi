; The Vantic installer: a per-user install that never asks for elevation.
; Built by packaging/dist.sh, which defines VERSION, SOURCE (the source tree), STAGE (the folder
; holding vantic.exe, LICENSE.txt and vantic.ico as shipped), OUTFILE, and SIGN when the installer
; and its uninstaller are to be signed (a command that takes the file's path).
;
; Command line, besides the standard /S (silent) and /D=folder (last, unquoted):
;   /NOSTARTUP   leaves out the "Start Vantic when I sign in" entry
;   /PURGE       (uninstaller) also removes the settings
; Exit codes: 0 done, 1 cancelled, 2 failed, 3 another Vantic setup or uninstaller runs,
;             4 a running Vantic could not be closed.

!pragma warning error all
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; Common controls 6 in the manifest: the controls library then comes from the system's
; side-by-side store, never from the folder that the installer runs from.
XPStyle on

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Sections.nsh
!define /ifndef WS_CAPTION 0x00C00000

; What the installer needs to know of the program, read from the sources rather than repeated:
; the Exit command of the settings menu and the class of the notification icon's hidden window.
!searchparse /file "${SOURCE}/res/resource.h" "#define ID_EXIT " ID_EXIT
!searchparse /file "${SOURCE}/tray/system_tray_win.cpp" 'kHiddenClass[] = L"' TRAY_CLASS '"'

!define PRODUCT "Vantic"
!define PUBLISHER "Brisel"
!define EXE "vantic.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\Brisel\Vantic"
!define SETTINGS_PARENT "Software\Brisel"
!define SETUP_MUTEX "Brisel.Vantic.Setup"
!define EXIT_FAILED 2
!define EXIT_BUSY 3
!define EXIT_METER_RUNS 4
; How long a meter may take to save its settings and end.
!define CLOSE_TIMEOUT_MS 30000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence"

!ifdef SIGN
  !finalize '"${SIGN}" "%1"' = 0
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

!define MUI_ICON "${STAGE}/vantic.ico"
!define MUI_UNICON "${STAGE}/vantic.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Vantic now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartMeterFromFinishPage

; The licence asks nothing of the user: shown for reading, passed with Next.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Vantic is free software under this licence."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Vantic is removed from this computer. Your settings (the strip's place, size and choices) stay unless you tick them below."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Var Restarted   ; a meter that the install closed has been started again
Var MetersClosed

; ---- Shared by the installer and the uninstaller --------------------------------------------

; One setup at a time for this user: a second one would replace files under the first.
!macro TAKE_SETUP_MUTEX
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 = 183  ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONSTOP "Another Vantic setup or uninstaller is running. Let it finish, then try again." /SD IDOK
    SetErrorLevel ${EXIT_BUSY}
    Quit
  ${EndIf}
!macroend

; The path $0 with every component in its long form, when it exists.
!macro LONG_PATH
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${If} $2 > 0
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $1
  ${EndIf}
!macroend

; CloseMeters closes every running meter started from $INSTDIR\vantic.exe the way a user does,
; with the Exit command of its settings menu, so that it saves its settings; then it waits until
; the process has ended. Meters are found by the hidden window of their notification icon, whose
; class is the program's own; the process behind it must run the exe of this folder (another copy,
; a portable one say, is left alone). The command goes to the strip: the top-level dialog without
; a caption of that process. Sets $MetersClosed; sets the error flag when a meter did not end.
!macro DEFINE_CLOSE_METERS un
Function ${un}CloseMeters
  Push $0
  Push $1
  Push $2
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  StrCpy $MetersClosed 0
  StrCpy $0 "$INSTDIR\${EXE}"
  !insertmacro LONG_PATH
  StrCpy $R4 $0
  ClearErrors
  StrCpy $R0 0
  ${Do}
    FindWindow $R0 "${TRAY_CLASS}" "" 0 $R0
    ${If} $R0 = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i 0 R1)'
    ; PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    ${If} $R2 P= 0
      ${Continue}
    ${EndIf}
    System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .r0, *i ${NSIS_MAX_STRLEN}) i .r2'
    !insertmacro LONG_PATH
    ${If} $2 = 0
    ${OrIf} $0 != $R4  ; case-insensitive, as the file system is
      System::Call 'kernel32::CloseHandle(p R2)'
      ${Continue}
    ${EndIf}
    ; The strip of that process.
    StrCpy $R3 0
    ${Do}
      FindWindow $R3 "#32770" "" 0 $R3
      ${If} $R3 = 0
        ${Break}
      ${EndIf}
      System::Call 'user32::GetWindowThreadProcessId(p R3, *i 0 r1)'
      System::Call 'user32::GetWindowLongW(p R3, i ${GWL_STYLE}) i .r2'
      IntOp $2 $2 & ${WS_CAPTION}
      ${If} $1 = $R1
      ${AndIf} $2 = 0
        ${Break}
      ${EndIf}
    ${Loop}
    ${If} $R3 <> 0
      DetailPrint "Closing the running Vantic (process $R1)"
      System::Call 'user32::PostMessageW(p R3, i ${WM_COMMAND}, p ${ID_EXIT}, p 0)'
    ${EndIf}
    System::Call 'kernel32::WaitForSingleObject(p R2, i ${CLOSE_TIMEOUT_MS}) i .r2'
    System::Call 'kernel32::CloseHandle(p R2)'
    ${If} $2 <> 0
      SetErrors
      ${Break}
    ${EndIf}
    IntOp $MetersClosed $MetersClosed + 1
    ; Its windows are gone: search from the start again.
    StrCpy $R0 0
  ${Loop}
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function ${un}CloseMetersOrQuit
  ${Do}
    Call ${un}CloseMeters
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "Vantic is running from $INSTDIR and did not close. Close it from its icon's menu (Exit), then choose Retry." /SD IDCANCEL IDRETRY +2
    Goto quit
  ${Loop}
  Return
quit:
  SetErrorLevel ${EXIT_METER_RUNS}
  Quit
FunctionEnd
!macroend

!insertmacro DEFINE_CLOSE_METERS ""
!insertmacro DEFINE_CLOSE_METERS "un."

; The start-up entry of this folder's exe: the quoted path, so that a folder with spaces works.
!define RUN_VALUE '"$INSTDIR\${EXE}"'

; ---- Installer ------------------------------------------------------------------------------

Section "Vantic" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  Call CloseMetersOrQuit

  ; Testing the error flag clears it: one test after each step.
  ClearErrors
  File "${STAGE}/${EXE}"
  ${If} ${Errors}
    Call FailToWrite
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    Call FailToWrite
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function FailToWrite
  MessageBox MB_OK|MB_ICONSTOP "Vantic could not be written to $INSTDIR." /SD IDOK
  SetErrorLevel ${EXIT_FAILED}
  Quit
FunctionEnd

Section "Start Vantic when I sign in" SecStartup
  WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '${RUN_VALUE}'
SectionEnd

; The start-up entry goes when its choice is off, but only when it is this folder's.
Section "-StartupOff"
  ${IfNot} ${SectionIsSelected} ${SecStartup}
    ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} $0 == '${RUN_VALUE}'
      DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    ${EndIf}
  ${EndIf}
SectionEnd

; A meter that the install closed comes back, also after a silent install.
Section "-Restart"
  ${If} $MetersClosed > 0
    Exec '"$INSTDIR\${EXE}"'
    StrCpy $Restarted 1
  ${EndIf}
SectionEnd

Function StartMeterFromFinishPage
  ${If} $Restarted != 1
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
FunctionEnd

; NSIS replaces a folder given with /D= that it cannot use (a file, a relative path, a name with
; characters that folders cannot have) with the default one, without a word. Installing elsewhere
; than asked is a failure, and is reported as one.
Function CheckFolderArgument
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $1 $0
  ${Do}
    IntOp $1 $1 - 1
    ${If} $1 < 0
      Return
    ${EndIf}
    StrCpy $2 $0 4 $1
    ${If} $2 S== " /D="
      ${Break}
    ${EndIf}
  ${Loop}
  IntOp $1 $1 + 4
  StrCpy $2 $0 "" $1
  ${Do}
    StrCpy $3 $2 1 -1
    ${If} $3 != "\"
      ${Break}
    ${EndIf}
    StrCpy $2 $2 -1
  ${Loop}
  ${If} $2 != $INSTDIR
    MessageBox MB_OK|MB_ICONSTOP 'Vantic cannot be installed into "$2". Choose a folder that can be made there.' /SD IDOK
    SetErrorLevel ${EXIT_FAILED}
    Quit
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro TAKE_SETUP_MUTEX
  Call CheckFolderArgument
  StrCpy $Restarted 0
  StrCpy $MetersClosed 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOSTARTUP" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecStartup}
  ${Else}
    ; An update keeps a start-up entry that the user removed since the last install.
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $2 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} $1 != ""
    ${AndIf} $2 == ""
      !insertmacro UnselectSection ${SecStartup}
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes the current user's key when it holds neither keys nor values (DeleteRegKey /ifempty
; looks at the keys only).
!macro DELETE_KEY_IF_EMPTY key
  EnumRegKey $0 HKCU "${key}" 0
  EnumRegValue $1 HKCU "${key}" 0
  ${If} $0 == ""
  ${AndIf} $1 == ""
    DeleteRegKey /ifempty HKCU "${key}"
  ${EndIf}
!macroend

; ---- Uninstaller ----------------------------------------------------------------------------

Section "un.Vantic" SecUnProgram
  SectionIn RO
  Call un.CloseMetersOrQuit
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only if empty: the folder may hold files that are not ours.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
  ${If} $0 == '${RUN_VALUE}'
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The list of the user's uninstall entries, which this entry may have been the first to make.
  !insertmacro DELETE_KEY_IF_EMPTY "${UNINSTALL_LIST}"
SectionEnd

Section /o "un.My settings (the strip's place, size and choices)" SecUnSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  !insertmacro DELETE_KEY_IF_EMPTY "${SETTINGS_PARENT}"
SectionEnd

Function un.onInit
  !insertmacro TAKE_SETUP_MUTEX
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
