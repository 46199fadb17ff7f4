; The Vantic installer: a per-user install that never asks for elevation.
; Built by packaging/dist.sh, which defines VERSION, SOURCE (the source tree), STAGE (the folder
; holding the files as shipped: vantic.exe, LICENSE.txt, the guide and its pictures, the helper
; start_as_user.exe, vantic.ico and the pages' picture), OUTFILE, and, when the installer and its
; uninstaller are to be signed, SIGN (a command that takes the file's path) and PLUGINS (the
; installer's plugin libraries, already signed).
;
; Command line, besides the standard /S (silent) and /D=folder (last, unquoted):
;   /NOSTARTUP   leaves out the "Start Vantic when I sign in" entry
;   /PURGE       (uninstaller) also removes the settings
; Exit codes: 0 done, 1 cancelled, 2 failed, 3 another Vantic setup or uninstaller runs,
;             4 a running Vantic could not be closed.

!pragma warning error all
Unicode true
Target amd64-unicode
; Every library that the installer unpacks at run time must be signed when the installer is.
!ifdef PLUGINS
  !addplugindir /amd64-unicode "${PLUGINS}"
!endif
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
!define /ifndef IDOK 1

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
; How long a meter of the folder may take to show a window (its strip or a start-up message).
!define WINDOW_TIMEOUT_MS 20000
; The files of the install folder besides the program and the uninstaller.
!define HELP "guide.html"
!macro FOR_EACH_DOC do
  !insertmacro ${do} "LICENSE.txt"
  !insertmacro ${do} "${HELP}"
  !insertmacro ${do} "strip-dark.png"
  !insertmacro ${do} "menu.png"
  !insertmacro ${do} "strip-light.png"
!macroend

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
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright © 2026 ${PUBLISHER}. MIT License."
VIAddVersionKey /LANG=1033 "OriginalFilename" "vantic-${VERSION}-setup.exe"

!ifdef SIGN
  !finalize '"${SIGN}" "%1"' = 0
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

Var Restarted   ; a meter that the install closed has been started again
Var MetersClosed
Var Holders     ; the running programs that hold the program's file, in words for the user
Var FinishText

!define MUI_ICON "${STAGE}/vantic.ico"
!define MUI_UNICON "${STAGE}/vantic.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}/setup-picture.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${STAGE}/setup-picture.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

; The license asks nothing of the user: shown for reading, passed with Next. One spelling on every
; page, the license's own.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Vantic is free software under this license."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; After an update that closed a running meter the page says that it starts again, and offers
; nothing: the meter starts once this last page is closed, so that it covers no page.
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Vantic now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartMeterFromFinishPage
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFinishPage
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Vantic is removed from $INSTDIR: the program, its user guide and license, the Start-menu entry, the start-up entry and its entry in the list of apps. Your settings (the strip's place, size and choices) stay unless you tick them below."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowComponentsPage
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Vantic has been removed"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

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

; CloseMeters closes every running meter started from $INSTDIR\vantic.exe the way a user does, so
; that it saves its settings, and waits until each has ended. Meters are found by their process
; image, whatever windows they have yet; another copy, a portable one say, is left alone. A meter
; whose strip is up gets the Exit command of its settings menu, sent to the strip (the top-level
; dialog without a caption of that process). One that still shows its start-up messages has
; neither strip nor notification icon yet, and has saved nothing: its messages are answered with
; OK, as a user does, and then its strip gets Exit. Adds to $MetersClosed; when a meter does not
; end, sets the error flag and names it in $Holders.
!macro DEFINE_CLOSE_METERS un
; The window of process $R1 that is a top-level dialog with a caption (a message, $1 = 1) or
; without one (the strip, $1 = 0), in $R3; 0 when there is none.
Function ${un}FindDialogOf
  Push $0
  StrCpy $R3 0
  ${Do}
    FindWindow $R3 "#32770" "" 0 $R3
    ${If} $R3 = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R3, *i 0 r0)'
    ${If} $0 <> $R1
      ${Continue}
    ${EndIf}
    System::Call 'user32::GetWindowLongW(p R3, i ${GWL_STYLE}) i .r0'
    IntOp $0 $0 & ${WS_CAPTION}
    ${If} $1 = 0
    ${AndIf} $0 = 0
      ${Break}
    ${EndIf}
    ${If} $1 = 1
    ${AndIf} $0 = ${WS_CAPTION}
      System::Call 'user32::IsWindowVisible(p R3) i .r0'
      ${If} $0 <> 0
        ${Break}
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $0
FunctionEnd

; Closes the meter of process $R1, open as $R2.
Function ${un}CloseMeterProcess
  Push $1
  Push $2
  Push $R3
  Push $R8
  Push $R9
  StrCpy $R8 0  ; milliseconds waited for a window
  StrCpy $R9 0  ; whether the meter was asked to close
  ${Do}
    System::Call 'kernel32::WaitForSingleObject(p R2, i 0) i .r2'
    ${If} $2 = 0
      ${Break}  ; it has ended meanwhile
    ${EndIf}
    StrCpy $1 0
    Call ${un}FindDialogOf
    ${If} $R3 <> 0
      DetailPrint "Closing the running Vantic (process $R1)"
      System::Call 'user32::PostMessageW(p R3, i ${WM_COMMAND}, p ${ID_EXIT}, p 0)'
      StrCpy $R9 1
      ${Break}
    ${EndIf}
    StrCpy $1 1
    Call ${un}FindDialogOf
    ${If} $R3 <> 0
      DetailPrint "Answering a start-up message of the running Vantic (process $R1)"
      System::Call 'user32::PostMessageW(p R3, i ${WM_COMMAND}, p ${IDOK}, p 0)'
      StrCpy $R9 1
    ${EndIf}
    ${If} $R8 >= ${WINDOW_TIMEOUT_MS}
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $R8 $R8 + 100
  ${Loop}
  StrCpy $2 0
  ${If} $R9 = 1
    System::Call 'kernel32::WaitForSingleObject(p R2, i ${CLOSE_TIMEOUT_MS}) i .r2'
    ${If} $2 = 0
      IntOp $MetersClosed $MetersClosed + 1
    ${EndIf}
  ${Else}
    System::Call 'kernel32::WaitForSingleObject(p R2, i 0) i .r2'
  ${EndIf}
  ${If} $2 <> 0
    ${If} $Holders != ""
      StrCpy $Holders "$Holders, "
    ${EndIf}
    StrCpy $1 "Vantic (process $R1)"
    StrCpy $Holders "$Holders$1"
    SetErrors
  ${EndIf}
  Pop $R9
  Pop $R8
  Pop $R3
  Pop $2
  Pop $1
FunctionEnd

Function ${un}CloseMeters
  Push $0
  Push $1
  Push $2
  Push $R1
  Push $R2
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $Holders ""
  StrCpy $0 "$INSTDIR\${EXE}"
  !insertmacro LONG_PATH
  StrCpy $R4 $0
  ClearErrors
  ; Room for 4,096 process identifiers.
  System::Alloc 16384
  Pop $R5
  System::Call 'kernel32::K32EnumProcesses(p R5, i 16384, *i .R6) i .r2'
  ${If} $2 = 0
    StrCpy $R6 0
  ${EndIf}
  IntOp $R6 $R6 / 4
  StrCpy $R7 0
  ${While} $R7 < $R6
    IntOp $2 $R7 * 4
    IntPtrOp $2 $R5 + $2
    System::Call '*$2(i .R1)'
    IntOp $R7 $R7 + 1
    ; PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    ${If} $R2 P= 0
      ${Continue}
    ${EndIf}
    System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .r0, *i ${NSIS_MAX_STRLEN}) i .r2'
    ${If} $2 <> 0
      !insertmacro LONG_PATH
      ${If} $0 == $R4  ; case-insensitive, as the file system is
        Call ${un}CloseMeterProcess
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R2)'
  ${EndWhile}
  System::Free $R5
  ${If} $Holders != ""
    SetErrors
  ${EndIf}
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R2
  Pop $R1
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Closes the meters of the folder; while one does not close, says which and lets the user retry,
; each time looking again. Cancelled, the setup ends with EXIT_METER_RUNS.
Function ${un}CloseMetersOrQuit
  ${Do}
    Call ${un}CloseMeters
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$Holders runs from $INSTDIR and did not close, so its files cannot be replaced. Close it from its icon's menu (Exit), or end it in Task Manager, then choose Retry." /SD IDCANCEL IDRETRY +2
    Goto quit
  ${Loop}
  Return
quit:
  !if "${un}" == ""
    Call RestartMeter
  !endif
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
  Call PlaceProgram

  ; Testing the error flag clears it: one test after each step.
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    Call FailToWrite
  ${EndIf}
  !macro INSTALL_DOC file
    File "${STAGE}/${file}"
    ${If} ${Errors}
      Call FailToWrite
    ${EndIf}
  !macroend
  !insertmacro FOR_EACH_DOC INSTALL_DOC

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  ; The user guide on this computer, as the entry's help and read-me.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\${HELP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Readme" "$INSTDIR\${HELP}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  ${If} $MetersClosed > 0
    StrCpy $FinishText "Vantic has been updated. It was running, and starts again when you click Finish."
  ${EndIf}
SectionEnd

; Puts the program in place. It is unpacked under a name of its own, which no running program
; holds, and then replaces the old one in one step, so that the installer's stock error box for a
; file it cannot write never shows. While something holds the old one (a meter started meanwhile,
; or another program), the user is told which and can retry; cancelled, the old program stays.
Function PlaceProgram
  ClearErrors
  File "/oname=${EXE}.new" "${STAGE}/${EXE}"
  ${If} ${Errors}
    Call FailToWrite
  ${EndIf}
  ${Do}
    ; MOVEFILE_REPLACE_EXISTING
    System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${EXE}.new", w "$INSTDIR\${EXE}", i 1) i .r0'
    ${If} $0 <> 0
      Return
    ${EndIf}
    IfFileExists "$INSTDIR\${EXE}\*.*" 0 +3
      Delete "$INSTDIR\${EXE}.new"
      Call FailToWrite
    StrCpy $1 $MetersClosed
    Call CloseMeters
    ${IfNot} ${Errors}
      ${If} $MetersClosed > $1
        ${Continue}  ; a meter started meanwhile has closed: try again at once
      ${EndIf}
      StrCpy $Holders "Another program"
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$Holders holds $INSTDIR\${EXE}, so Vantic cannot be replaced. Close it, then choose Retry." /SD IDCANCEL IDRETRY +2
    ${Break}
  ${Loop}
  Delete "$INSTDIR\${EXE}.new"
  Call RestartMeter
  SetErrorLevel ${EXIT_METER_RUNS}
  Quit
FunctionEnd

Function FailToWrite
  MessageBox MB_OK|MB_ICONSTOP "Vantic could not be written to $INSTDIR." /SD IDOK
  Call RestartMeter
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

; A meter that the install closed comes back: after a silent install here, otherwise when the last
; page closes (.onGUIEnd), so that its strip never covers the installer's window.
Section "-Restart"
  ${If} ${Silent}
    Call RestartMeter
  ${EndIf}
SectionEnd

; Starts this folder's meter at the user's own level, never elevated: an installer that runs as
; administrator hands the start to the desktop's shell (start_as_user.exe).
Function StartMeter
  ExecWait '"$PLUGINSDIR\start_as_user.exe" "$INSTDIR\${EXE}"' $0
  ${If} $0 != 0
    DetailPrint "Vantic could not be started from here; start it from the Start menu."
  ${EndIf}
FunctionEnd

Function RestartMeter
  ${If} $MetersClosed > 0
  ${AndIf} $Restarted != 1
    StrCpy $Restarted 1
    Call StartMeter
  ${EndIf}
FunctionEnd

Function StartMeterFromFinishPage
  Call StartMeter
FunctionEnd

; A meter that the install closed starts again by itself: the page offers nothing.
Function ShowFinishPage
  ${If} $MetersClosed > 0
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function .onGUIEnd
  Call RestartMeter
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
  StrCpy $FinishText "Vantic has been installed on your computer.$\r$\n$\r$\nIts icon is in the notification area: Windows puts a new icon behind the arrow beside the clock until you drag it onto the taskbar. Right-click the icon for the settings, or start Vantic again from the Start menu: that opens them too.$\r$\n$\r$\nClick Finish to close Setup."
  InitPluginsDir
  File "/oname=$PLUGINSDIR\start_as_user.exe" "${STAGE}/start_as_user.exe"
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
  !macro DELETE_DOC file
    Delete "$INSTDIR\${file}"
  !macroend
  !insertmacro FOR_EACH_DOC DELETE_DOC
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
  StrCpy $FinishText "Vantic and your settings have been removed from this computer."
SectionEnd

; The first page: what goes, without the space line (an uninstall needs none).
Function un.ShowComponentsPage
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1023
  ShowWindow $0 ${SW_HIDE}
FunctionEnd

Function un.onInit
  !insertmacro TAKE_SETUP_MUTEX
  StrCpy $FinishText "Vantic has been removed from this computer. Your settings were kept: installed again, it opens where you left it."
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
