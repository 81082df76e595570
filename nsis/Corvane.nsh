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
; and the error flag is set. In a Unicode installer, when the settings or the
; variables text holds a character that the system's ANSI code page lacks
; (which the DLL would receive as "?"), the DLL is not called: STATUS is 66,
; the error flag is set, TEXT is empty and the details say which text it
; was. Every variable handed over is checked, used or not. TEXT receives the
; variables text handed back (cut at NSIS's string length, NSIS_MAX_STRLEN).
;
; Corvane's report of the call (every command, netsh.exe's own words, exit
; codes, why settings were refused; see the README, "When it fails") goes to
; the installer's details, one line each. For the call the include points
; CORVANE_LOG at a file in $PLUGINSDIR, reads it back and deletes it, and
; puts CORVANE_LOG back as it was; when the installer's environment already
; named a log (a drive path, X:\...), the report's bytes are appended there
; as well, in one write. To handle the lines yourself as well, define
; CORVANE_ON_DETAIL as the name of a function before the include: it is
; called with each line pushed on the stack (pop it; un.<name> in the
; uninstaller), and must leave the registers as it found them. Define
; CORVANE_QUIET before the include to turn all of this off: no report in the
; details and no change to the environment (the DLL then writes to any
; CORVANE_LOG the installer has, as it does for any setup engine).
;
; The progress notifications ("Configure Firewall", 0 then 100) go to the
; installer's details. To handle them yourself as well, define
; CORVANE_ON_PROGRESS as the name of a function before the include; it is
; called with the caption and then the value pushed on the stack (pop the
; value first), and must leave the registers as it found them. In the
; uninstaller the function named un.<name> is called. Works in ANSI and
; Unicode installers: the texts are handed to the DLL in the system's ANSI
; code page, as it takes them. No register is changed other than STATUS and
; TEXT.

!ifndef CORVANE_NSH_INCLUDED
!define CORVANE_NSH_INCLUDED

!include "LogicLib.nsh"

; One line for the details, and for CORVANE_ON_DETAIL.
!macro _CorvaneDetail LINE
  DetailPrint `${LINE}`
  !ifdef CORVANE_ON_DETAIL
    Push `${LINE}`
    !ifdef __UNINSTALL__
      Call un.${CORVANE_ON_DETAIL}
    !else
      Call ${CORVANE_ON_DETAIL}
    !endif
  !endif
!macroend

!ifdef NSIS_UNICODE
; The text in $R<SOURCE> converted to the system's ANSI code page in a
; buffer of its own, its address in $<BUFFER>; 0 when a character has no
; equivalent there (WC_NO_BEST_FIT_CHARS, so nothing turns into a look-alike
; either). On the UTF-8 code page, which takes neither flag, everything
; converts. Uses $5 to $9.
!macro _CorvaneToAnsi SOURCE BUFFER
  StrCpy $${BUFFER} 0
  System::Call 'kernel32::GetACP() i .r5'
  StrCpy $7 0
  ${If} $5 = 65001
    System::Call 'kernel32::WideCharToMultiByte(i 0, i 0, w R${SOURCE}, i -1, p 0, i 0, p 0, p 0) i .r8'
  ${Else}
    System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w R${SOURCE}, i -1, p 0, i 0, p 0, *i r7r7) i .r8'
  ${EndIf}
  ${If} $8 > 0
  ${AndIf} $7 = 0
    System::Alloc $8
    Pop $9
    ${If} $5 = 65001
      System::Call 'kernel32::WideCharToMultiByte(i 0, i 0, w R${SOURCE}, i -1, p r9, i r8, p 0, p 0) i .r6'
    ${Else}
      System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w R${SOURCE}, i -1, p r9, i r8, p 0, *i r7r7) i .r6'
    ${EndIf}
    ${If} $6 = $8
    ${AndIf} $7 = 0
      StrCpy $${BUFFER} $9
    ${Else}
      System::Free $9
    ${EndIf}
  ${EndIf}
!macroend
!endif

!macro CorvaneRun SETTINGS VARIABLES STATUS TEXT
  Push `${SETTINGS}`
  Push `${VARIABLES}`
  System::Store "s"
  Pop $R1 ; the variables text
  Pop $R2 ; the settings text
  StrCpy $R0 65
  StrCpy $R3 ""
  StrCpy $R4 0
  StrCpy $R5 0
  !ifdef NSIS_UNICODE
    ; The texts as the DLL must receive them: $3 the settings, $4 the
    ; variables, or 66 before anything is loaded.
    !insertmacro _CorvaneToAnsi 2 3
    !insertmacro _CorvaneToAnsi 1 4
    ${If} $3 = 0
    ${OrIf} $4 = 0
      StrCpy $R0 66
      System::Call 'kernel32::GetACP() i .r5'
      ${If} $3 = 0
        !insertmacro _CorvaneDetail "Corvane: the settings text holds a character that ANSI code page $5 lacks; Corvane was not called"
      ${EndIf}
      ${If} $4 = 0
        !insertmacro _CorvaneDetail "Corvane: the variables text holds a character that ANSI code page $5 lacks; Corvane was not called"
      ${EndIf}
    ${EndIf}
  !endif
  !ifndef CORVANE_QUIET
    ; CORVANE_LOG as it is: $0 its value, $1 "set", "unset" or "long" (too
    ; long to keep, so left alone); $2 the report file of this call.
    StrCpy $0 ""
    System::Call 'kernel32::GetEnvironmentVariable(t "CORVANE_LOG", t .r0, i ${NSIS_MAX_STRLEN}) i .r5 ?e'
    Pop $6
    StrCpy $1 "set"
    ${If} $5 = 0
    ${AndIf} $6 = 203 ; ERROR_ENVVAR_NOT_FOUND
      StrCpy $1 "unset"
    ${ElseIf} $5 >= ${NSIS_MAX_STRLEN}
      StrCpy $1 "long"
    ${EndIf}
    StrCpy $2 "$PLUGINSDIR\corvane-report.log"
  !endif
  ClearErrors
  ${If} $R0 = 65
    System::Call 'kernel32::LoadLibrary(t "$PLUGINSDIR\Corvane.dll") p .R4'
  ${EndIf}
  ${If} $R4 <> 0
    System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecute") p .R5'
  ${EndIf}
  ${If} $R5 <> 0
    !ifndef CORVANE_QUIET
      ${If} $1 != "long"
        Delete $2
        System::Call 'kernel32::SetEnvironmentVariable(t "CORVANE_LOG", t r2)'
      ${EndIf}
    !endif
    ; The progress callback: stdcall, a value and an ANSI caption; System
    ; reports each call in $R8 and takes the callback's result from the stack.
    System::Get "(i .R6, m .R7) isR8"
    Pop $R9
    StrCpy $R8 ""
    ; The executing call: no buffer; the status word, through *i, starts as
    ; 3 (internal failure) in case nothing writes it.
    StrCpy $R0 3
    !ifdef NSIS_UNICODE
      System::Call "::$R5(i 0, p r4, p r3, k R9, *i R0R0, p 0) i .R3"
    !else
      System::Call "::$R5(i 0, m R1, m R2, k R9, *i R0R0, p 0) i .R3"
    !endif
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
    !ifndef CORVANE_QUIET
      ${If} $1 != "long"
        ${If} $1 == "set"
          System::Call 'kernel32::SetEnvironmentVariable(t "CORVANE_LOG", t r0)'
        ${Else}
          System::Call 'kernel32::SetEnvironmentVariable(t "CORVANE_LOG", p 0)'
        ${EndIf}
        !insertmacro _CorvaneReadReport
        Delete $2
      ${EndIf}
    !endif
  ${EndIf}
  ${If} $R4 <> 0
    System::Call 'kernel32::FreeLibrary(p R4)'
  ${EndIf}
  !ifdef NSIS_UNICODE
    ${If} $3 <> 0
      System::Free $3
    ${EndIf}
    ${If} $4 <> 0
      System::Free $4
    ${EndIf}
  !endif
  ; Only the two statuses that mean the DLL was not called set the error
  ; flag; reading the report never leaves it set.
  ClearErrors
  ${If} $R0 = 65
  ${OrIf} $R0 = 66
    SetErrors
  ${EndIf}
  Push $R0
  Push $R3
  System::Store "l"
  Pop ${TEXT}
  Pop ${STATUS}
!macroend

; The report file $2: each line into the details; its bytes, in one write,
; appended to the log that CORVANE_LOG named before the call ($0, when $1
; is "set"), with the limits the DLL keeps: a drive path (X:\...), opened
; for appending only, as a disk file. Uses $5 to $9.
!macro _CorvaneReadReport
  ClearErrors
  FileOpen $5 $2 r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $5 $6
      ${If} ${Errors}
        ${ExitDo}
      ${EndIf}
      ${Do}
        StrCpy $7 $6 1 -1
        ${If} $7 == "$\r"
        ${OrIf} $7 == "$\n"
          StrCpy $6 $6 -1
        ${Else}
          ${ExitDo}
        ${EndIf}
      ${Loop}
      ${If} $6 != ""
        !insertmacro _CorvaneDetail $6
      ${EndIf}
    ${Loop}
    FileClose $5
  ${EndIf}
  StrCpy $7 $0 1 1
  StrCpy $8 $0 1 2
  ${If} $1 == "set"
  ${AndIf} $7 == ":"
  ${AndIf} $8 == "\"
    ; GENERIC_READ, every share mode, OPEN_EXISTING
    System::Call 'kernel32::CreateFile(t r2, i 0x80000000, i 7, p 0, i 3, i 0x80, p 0) p .r5'
    ${If} $5 <> -1
      System::Call 'kernel32::GetFileSize(p r5, p 0) i .r6'
      ${If} $6 > 0
        System::Alloc $6
        Pop $7
        StrCpy $8 0
        System::Call 'kernel32::ReadFile(p r5, p r7, i r6, *i r8r8, p 0) i .r9'
        ${If} $9 <> 0
        ${AndIf} $8 = $6
          ; FILE_APPEND_DATA, every share mode, OPEN_ALWAYS, with
          ; SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION
          System::Call 'kernel32::CreateFile(t r0, i 4, i 7, p 0, i 4, i 0x110080, p 0) p .r9'
          ${If} $9 <> -1
            System::Call 'kernel32::GetFileType(p r9) i .r8'
            ${If} $8 = 1 ; FILE_TYPE_DISK
              StrCpy $8 0
              System::Call 'kernel32::WriteFile(p r9, p r7, i r6, *i r8r8, p 0)'
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r9)'
          ${EndIf}
        ${EndIf}
        System::Free $7
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r5)'
    ${EndIf}
  ${EndIf}
!macroend

!endif
