; Corvane from NSIS: adds or deletes one Windows Firewall exception through
; Corvane.dll, with the plug-in's own settings and variables texts.
;
;   !include "Corvane.nsh"
;   ...
;   InitPluginsDir
;   File "/oname=$PLUGINSDIR\Corvane.dll" "path\to\Corvane.dll"
;   !insertmacro CorvaneRun '0,"Acme Server",0,$$INSTALLDIR$$\server.exe,,,1,,3,1' \
;       'INSTALLDIR,"$INSTDIR"' $0 $1
;   ${If} $0 <> 0
;     ...  ; $0 is the status, $1 the variables text handed back
;
; SETTINGS and VARIABLES are the comma-separated texts that RunTimeExecute
; takes (see the README). In NSIS a literal dollar sign is written $$, so a
; Corvane reference $INSTALLDIR$ is written $$INSTALLDIR$$, while $INSTDIR is
; NSIS's own variable, filled in before the call.
;
; STATUS receives Corvane's status: 0 done, 1 settings refused (nothing run),
; 2 netsh.exe could not be started, 3 internal failure, 4 the firewall change
; failed. When Corvane.dll cannot be loaded from $PLUGINSDIR, STATUS is 65
; and the error flag is set. TEXT receives the variables text handed back
; (cut at NSIS's string length, NSIS_MAX_STRLEN).
;
; The progress notifications ("Configure Firewall", 0 then 100) go to the
; installer's details. To handle them yourself as well, define
; CORVANE_ON_PROGRESS as the name of a function before the include; it is
; called with the caption and then the value pushed on the stack (pop the
; value first), and must leave the registers as it found them. In the
; uninstaller the function named un.<name> is called. Works in ANSI and
; Unicode installers: the texts are handed to the
; DLL in the system's ANSI code page, as it takes them. No register is
; changed other than STATUS and TEXT.

!ifndef CORVANE_NSH_INCLUDED
!define CORVANE_NSH_INCLUDED

!include "LogicLib.nsh"

!macro CorvaneRun SETTINGS VARIABLES STATUS TEXT
  Push `${SETTINGS}`
  Push `${VARIABLES}`
  System::Store "s"
  Pop $R1 ; the variables text
  Pop $R2 ; the settings text
  StrCpy $R0 65
  StrCpy $R3 ""
  ClearErrors
  System::Call 'kernel32::LoadLibrary(t "$PLUGINSDIR\Corvane.dll") p .R4'
  ${If} $R4 <> 0
    System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecute") p .R5'
  ${Else}
    StrCpy $R5 0
  ${EndIf}
  ${If} $R5 <> 0
    ; The progress callback: stdcall, a value and an ANSI caption; System
    ; reports each call in $R8 and takes the callback's result from the stack.
    System::Get "(i .R6, m .R7) isR8"
    Pop $R9
    StrCpy $R8 ""
    ; The executing call: no buffer; the status word, through *i, starts as
    ; 3 (internal failure) in case nothing writes it.
    StrCpy $R0 3
    System::Call "::$R5(i 0, m R1, m R2, k R9, *i R0R0, p 0) i .R3"
    ${DoWhile} $R8 != ""
      DetailPrint "$R7: $R6%"
      !ifdef CORVANE_ON_PROGRESS
        Push $R7
        Push $R6
        !ifdef __UNINSTALL__
          Call un.${CORVANE_ON_PROGRESS}
        !else
          Call ${CORVANE_ON_PROGRESS}
        !endif
      !endif
      StrCpy $R8 ""
      Push 0
      System::Call "$R9"
    ${Loop}
    System::Free $R9
    ; The copy-out call, into a buffer of the returned length plus one, and
    ; never shorter than what is read back from it.
    IntOp $R6 $R3 + 1
    ${If} $R6 < ${NSIS_MAX_STRLEN}
      StrCpy $R6 ${NSIS_MAX_STRLEN}
    ${EndIf}
    System::Alloc $R6
    Pop $R7
    System::Call "::$R5(i 0, p 0, p 0, p 0, p 0, p R7) i .R3"
    System::Call "*$R7(&m${NSIS_MAX_STRLEN} .R3)"
    System::Free $R7
  ${Else}
    SetErrors
  ${EndIf}
  ${If} $R4 <> 0
    System::Call 'kernel32::FreeLibrary(p R4)'
  ${EndIf}
  Push $R0
  Push $R3
  System::Store "l"
  Pop ${TEXT}
  Pop ${STATUS}
!macroend

!endif
