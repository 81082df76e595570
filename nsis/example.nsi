; A small installer that opens the Windows Firewall for the program it
; installs, through the Corvane plug-in, and closes it again on uninstall.
;
;   makensis -NOCD -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup.exe nsis/example.nsi
;   makensis -NOCD -DTARGET=x86-ansi -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup-ansi.exe nsis/example.nsi
;   makensis -NOCD -DTARGET=amd64-unicode -DCORVANE_PLUGINS=build/win64/nsis -DOUTFILE=build/acme-server-setup-x64.exe nsis/example.nsi
;   makensis -NOCD -DVIA=api -DCORVANE_PLUGINS=build/win32/nsis -DOUTFILE=build/acme-server-setup-api.exe nsis/example.nsi
;
; from the repository root, after the win32 and win64 builds: an
; x86-unicode installer (without TARGET), an x86-ansi one and an
; amd64-unicode one. CORVANE_PLUGINS names the folder that holds a
; Corvane.dll for each target in <target>/; without it makensis finds the
; plug-in where its own are (Plugins\<target>\ of an NSIS installation
; that the plug-in was copied over). -NOCD keeps makensis in the current
; folder, so the paths are taken from there. Corvane.nsh is found beside
; this script, or in NSIS's Include folder.
;
; VIA=api makes the rules through the firewall's API (/VIA api), in a group
; of their own; without it netsh makes them. docs/testing-installers.md
; checks both under Wine.
;
; The program here is a stand-in (a copy of the uninstaller); a real
; installer puts its own program there.
!ifdef TARGET
  Target ${TARGET}
!else
  Unicode true
!endif
!ifndef OUTFILE
  !define OUTFILE "acme-server-setup.exe"
!endif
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

; The plug-in of this installer's target.
!ifdef CORVANE_PLUGINS
  !if ${NSIS_PTR_SIZE} > 4
    !addplugindir /amd64-unicode "${CORVANE_PLUGINS}/amd64-unicode"
  !else if ${NSIS_CHAR_SIZE} > 1
    !addplugindir /x86-unicode "${CORVANE_PLUGINS}/x86-unicode"
  !else
    !addplugindir /x86-ansi "${CORVANE_PLUGINS}/x86-ansi"
  !endif
!endif

!ifdef VIA
  !if "${VIA}" == "api"
    !define ACME_VIA '/VIA api /GROUP "Acme Server"'
    !define ACME_VIA_REMOVE "/VIA api"
  !else
    !define ACME_VIA "/VIA ${VIA}"
    !define ACME_VIA_REMOVE "/VIA ${VIA}"
  !endif
!else
  !define ACME_VIA ""
  !define ACME_VIA_REMOVE ""
!endif

!include "LogicLib.nsh"
!addincludedir "${__FILEDIR__}"
!include "Corvane.nsh"

; Turns the status on the stack into a message for the person installing.
!macro AcmeReportFirewall
  Pop $0
  ${If} $0 <> ${CORVANE_STATUS_DONE}
    ${Select} $0
      ${Case} ${CORVANE_STATUS_REFUSED}
        StrCpy $1 "the firewall rule was refused, nothing was changed (the details say why)"
      ${Case} ${CORVANE_STATUS_NOT_STARTED}
        StrCpy $1 "netsh.exe could not be started"
      ${Case} ${CORVANE_STATUS_CHANGE_FAILED}
        StrCpy $1 "Windows did not accept the change (is the setup running as an administrator?)"
      ${CaseElse}
        StrCpy $1 "an internal failure"
    ${EndSelect}
    DetailPrint "Firewall: status $0: $1"
    MessageBox MB_ICONEXCLAMATION|MB_OK "The Windows Firewall was not configured: $1 (status $0)." /SD IDOK
  ${EndIf}
!macroend

; The rules: the program, inbound from the local subnet on every profile,
; and its discovery port, UDP 5353, from the same.
Section "Acme Server"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CopyFiles /SILENT "$INSTDIR\uninstall.exe" "$INSTDIR\acme-server.exe"

  Corvane::Add /NAME "Acme Server" /PROGRAM "$INSTDIR\acme-server.exe" /REMOTEIP localsubnet ${ACME_VIA} /END
  !insertmacro AcmeReportFirewall
  Corvane::Add /NAME "Acme Server discovery" /PORT 5353 /PROTOCOL udp /REMOTEIP localsubnet ${ACME_VIA} /END
  !insertmacro AcmeReportFirewall
SectionEnd

; The same lines remove them; a rule that is already gone is no failure.
Section "Uninstall"
  Corvane::Remove /NAME "Acme Server" /PROGRAM "$INSTDIR\acme-server.exe" /REMOTEIP localsubnet ${ACME_VIA_REMOVE} /END
  !insertmacro AcmeReportFirewall
  Corvane::Remove /NAME "Acme Server discovery" /PORT 5353 /PROTOCOL udp /REMOTEIP localsubnet ${ACME_VIA_REMOVE} /END
  !insertmacro AcmeReportFirewall
  Delete "$INSTDIR\acme-server.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
