; A small installer that opens the Windows Firewall for the program it
; installs, through Corvane, and closes it again on uninstall.
;
;   makensis -NOCD -DCORVANE_DLL=build/win32/bin/Corvane.dll -DOUTFILE=build/acme-server-setup.exe nsis/example.nsi
;   makensis -NOCD '-XTarget amd64-unicode' -DCORVANE_DLL64=build/win64/bin/Corvane.dll -DOUTFILE=build/acme-server-setup-x64.exe nsis/example.nsi
;
; from the repository root: the first a 32-bit installer (x86-unicode)
; around the 32-bit DLL, the second a 64-bit one around the 64-bit DLL,
; which is the only one a 64-bit installer can load. -NOCD keeps makensis
; in the current folder, so the paths are taken from there; without it
; makensis first changes into the script's folder (nsis/), and relative
; paths miss. Corvane.nsh is found beside this script either way.
;
; The program here is a stand-in (a copy of the uninstaller); a real
; installer puts its own program there.
Unicode true
Name "Acme Server"
OutFile "${OUTFILE}"
!if ${NSIS_PTR_SIZE} > 4
  InstallDir "$PROGRAMFILES64\Acme Server"
!else
  InstallDir "$PROGRAMFILES\Acme Server"
!endif
RequestExecutionLevel admin ; changing the firewall needs an administrator
ShowInstDetails show
ShowUninstDetails show

; The DLL of the installer's own width: Corvane.nsh loads whichever DLL the
; installer ships, and a 64-bit installer cannot load a 32-bit one.
!if ${NSIS_PTR_SIZE} > 4
  !ifndef CORVANE_DLL64
    !define CORVANE_DLL64 "build/win64/bin/Corvane.dll"
  !endif
  !define ACME_CORVANE_DLL "${CORVANE_DLL64}"
!else
  !ifndef CORVANE_DLL
    !define CORVANE_DLL "build/win32/bin/Corvane.dll"
  !endif
  !define ACME_CORVANE_DLL "${CORVANE_DLL}"
!endif
!ifndef OUTFILE
  !define OUTFILE "acme-server-setup.exe"
!endif

!addincludedir "${__FILEDIR__}"
!include "Corvane.nsh"

; The rule: an inbound program exception named "Acme Server" for the
; program in the installation folder, open to the local subnet on every
; profile, in the advanced firewall (the tenth field, 1). $$INSTALLDIR$$ is
; Corvane's reference $INSTALLDIR$, which the variables text below fills in.
!define ACME_RULE ',"Acme Server",0,$$INSTALLDIR$$\acme-server.exe,,,1,,3,1'

; Turns Corvane's status into a message for the person installing.
!macro AcmeReportFirewall STATUS
  ${If} ${STATUS} <> 0
    ${Select} ${STATUS}
      ${Case} 1
        StrCpy $R0 "the firewall settings were refused, nothing was changed"
      ${Case} 2
        StrCpy $R0 "netsh.exe could not be started"
      ${Case} 4
        StrCpy $R0 "Windows did not accept the change (is the setup running as an administrator?)"
      ${Case} ${CORVANE_STATUS_NOT_LOADED}
        StrCpy $R0 "Corvane.dll could not be loaded (the details say why)"
      ${Case} ${CORVANE_STATUS_NOT_CONVERTIBLE}
        StrCpy $R0 "the firewall settings or the installation folder hold a character that cannot be handed over (the details say which)"
      ${CaseElse}
        StrCpy $R0 "an internal failure"
    ${EndSelect}
    DetailPrint "Firewall: status ${STATUS}: $R0"
    MessageBox MB_ICONEXCLAMATION|MB_OK "The Windows Firewall was not configured: $R0 (status ${STATUS})." /SD IDOK
  ${EndIf}
!macroend

Section "Acme Server"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CopyFiles /SILENT "$INSTDIR\uninstall.exe" "$INSTDIR\acme-server.exe"

  InitPluginsDir
  File "/oname=$PLUGINSDIR\Corvane.dll" "${ACME_CORVANE_DLL}"
  ; 0 adds the exception.
  !insertmacro CorvaneRun `0${ACME_RULE}` 'INSTALLDIR,"$INSTDIR"' $0 $1
  !insertmacro AcmeReportFirewall $0
SectionEnd

Section "Uninstall"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Corvane.dll" "${ACME_CORVANE_DLL}"
  ; 1 deletes it; a rule that is already gone is no failure.
  !insertmacro CorvaneRun `1${ACME_RULE}` 'INSTALLDIR,"$INSTDIR"' $0 $1
  !insertmacro AcmeReportFirewall $0
  Delete "$INSTDIR\acme-server.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
