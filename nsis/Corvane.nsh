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
; failed. When Corvane.dll cannot be loaded from $PLUGINSDIR (or has no
; RunTimeExecute), STATUS is 65 (${CORVANE_STATUS_NOT_LOADED}), the error flag
; is set and the details say why. In a Unicode installer, when the settings
; or the variables text holds a character that the system's ANSI code page
; lacks (which the DLL would receive as "?"), the DLL is not called: STATUS
; is 66 (${CORVANE_STATUS_NOT_CONVERTIBLE}), the error flag is set, TEXT is
; empty and the details name the text (the settings, or which variable) and
; the first UTF-16 unit that could not be converted, as U+0416. Every
; variable handed over is checked, used or not. TEXT receives the variables
; text handed back (cut at NSIS's string length, NSIS_MAX_STRLEN).
;
; Corvane's report of the call (every command, netsh.exe's own words, exit
; codes, why settings were refused; see the README, "When it fails") goes to
; the installer's details, one line each, read from the DLL's CorvaneReport
; export; a line longer than NSIS's string length goes in pieces. CORVANE_LOG
; is left alone: a log that the installer's environment names gets the
; report from the DLL itself, once. A Corvane.dll from before CorvaneReport
; gives one line that says so instead, and the same status. To handle the
; lines yourself as well, define CORVANE_ON_DETAIL as the name of a function
; before the include: it is called with each line pushed on the stack (pop
; it; un.<name> in the uninstaller), and must leave the registers as it found
; them. Define CORVANE_QUIET before the include for no report in the details.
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
;
; As NSIS's own headers do, CorvaneRun pushes its arguments and calls one
; body (Util.nsh's CallArtificialFunction), which is emitted once in the
; installer and once in the uninstaller, where they use it.

!ifndef CORVANE_NSH_INCLUDED
!define CORVANE_NSH_INCLUDED

!include "LogicLib.nsh"
!include "Util.nsh"

; The statuses that the include gives for calls that never reach the DLL.
!define CORVANE_STATUS_NOT_LOADED 65
!define CORVANE_STATUS_NOT_CONVERTIBLE 66
; What the status word holds until the DLL writes it: internal failure.
!define _CORVANE_STATUS_UNWRITTEN 3

; WideCharToMultiByte: the ANSI code page, the UTF-8 code page (which takes
; no flags), and no look-alikes for characters the code page lacks.
!define _CORVANE_CP_ACP 0
!define _CORVANE_CP_UTF8 65001
!define _CORVANE_WC_NO_BEST_FIT_CHARS 0x400

; The report's lines end in CR LF; a piece of a line, with its zero byte,
; fits in one NSIS string.
!define _CORVANE_CR 13
!define _CORVANE_LINE_END_BYTES 2
!define /math _CORVANE_PIECE_BYTES ${NSIS_MAX_STRLEN} - 1

; One line for the details, and for CORVANE_ON_DETAIL.
!macro _CorvaneDetailBody
  Exch $0 ; the line
  DetailPrint $0
  !ifdef CORVANE_ON_DETAIL
    Push $0
    !ifdef __UNINSTALL__
      Call un.${CORVANE_ON_DETAIL}
    !else
      Call ${CORVANE_ON_DETAIL}
    !endif
  !endif
  Pop $0
!macroend

!macro _CorvaneDetail LINE
  Push `${LINE}`
  ${CallArtificialFunction} _CorvaneDetailBody
!macroend

!macro _CorvaneProgress VALUE CAPTION
  DetailPrint "${CAPTION}: ${VALUE}%"
  !ifdef CORVANE_ON_PROGRESS
    Push `${CAPTION}`
    Push `${VALUE}`
    !ifdef __UNINSTALL__
      Call un.${CORVANE_ON_PROGRESS}
    !else
      Call ${CORVANE_ON_PROGRESS}
    !endif
  !endif
!macroend

!ifdef NSIS_UNICODE
; The name of the variable whose pair holds the unit at an index of a
; variables text, read as the DLL reads comma texts: blanks around items
; dropped, an item in double quotes with "" for a quote in it, names and
; values in turn.
;   in:  the text, then the index (pushed in that order)
;   out: the name
!macro _CorvaneVariableNameBody
  System::Store "s"
  Pop $1 ; the index
  Pop $0 ; the text
  StrCpy $2 0 ; where the reading is
  StrCpy $4 -1 ; the number of the item being read
  StrCpy $5 "" ; the name of the pair being read
  ${Do}
    ${Do}
      StrCpy $3 $0 1 $2 ; the unit there
      ${If} $3 == " "
      ${OrIf} $3 == "$\t"
      ${OrIf} $3 == "$\r"
      ${OrIf} $3 == "$\n"
        IntOp $2 $2 + 1
      ${Else}
        ${ExitDo}
      ${EndIf}
    ${Loop}
    ${If} $3 == ""
    ${OrIf} $2 > $1
      ${ExitDo}
    ${EndIf}
    IntOp $4 $4 + 1
    StrCpy $6 "" ; the item
    ${If} $3 == '"'
      IntOp $2 $2 + 1
      ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == ""
          ${ExitDo}
        ${EndIf}
        IntOp $2 $2 + 1
        ${If} $3 == '"'
          StrCpy $3 $0 1 $2
          ${If} $3 != '"'
            ${ExitDo}
          ${EndIf}
          IntOp $2 $2 + 1
        ${EndIf}
        StrCpy $6 "$6$3"
      ${Loop}
    ${Else}
      ${Do}
        StrCpy $3 $0 1 $2
        ${If} $3 == ""
        ${OrIf} $3 == ","
        ${OrIf} $3 == " "
        ${OrIf} $3 == "$\t"
        ${OrIf} $3 == "$\r"
        ${OrIf} $3 == "$\n"
          ${ExitDo}
        ${EndIf}
        StrCpy $6 "$6$3"
        IntOp $2 $2 + 1
      ${Loop}
    ${EndIf}
    IntOp $7 $4 % 2
    ${If} $7 = 0
      StrCpy $5 $6
    ${EndIf}
    ${If} $2 > $1
      ${ExitDo}
    ${EndIf}
    ${Do}
      StrCpy $3 $0 1 $2
      ${If} $3 == " "
      ${OrIf} $3 == "$\t"
      ${OrIf} $3 == "$\r"
      ${OrIf} $3 == "$\n"
        IntOp $2 $2 + 1
      ${Else}
        ${ExitDo}
      ${EndIf}
    ${Loop}
    ${If} $3 == ","
      IntOp $2 $2 + 1
    ${EndIf}
  ${Loop}
  Push $5
  System::Store "l"
!macroend

; A text converted to the system's ANSI code page, in a buffer of its own
; (WC_NO_BEST_FIT_CHARS, so nothing turns into a look-alike either; on the
; UTF-8 code page, which takes no flags, everything converts). When a unit
; has no equivalent there, the details say which text and which unit.
;   in:  the text, then "settings" or "variables" (pushed in that order)
;   out: the buffer's address, or 0 when the text cannot be converted
!macro _CorvaneToAnsiBody
  System::Store "s"
  Pop $1 ; which text: settings or variables
  Pop $0 ; the text
  StrCpy $4 0 ; whether a unit had no equivalent
  StrCpy $5 0 ; the buffer
  System::Call 'kernel32::GetACP() i .r2'
  ${If} $2 = ${_CORVANE_CP_UTF8}
    System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_ACP}, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i .r3'
  ${Else}
    System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_ACP}, i ${_CORVANE_WC_NO_BEST_FIT_CHARS}, w r0, i -1, p 0, i 0, p 0, *i 0 r4) i .r3'
  ${EndIf}
  ${If} $3 > 0
  ${AndIf} $4 = 0
    System::Alloc $3
    Pop $5
    ${If} $5 Z<> 0
      ${If} $2 = ${_CORVANE_CP_UTF8}
        System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_ACP}, i 0, w r0, i -1, p r5, i r3, p 0, p 0) i .r6'
      ${Else}
        System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_ACP}, i ${_CORVANE_WC_NO_BEST_FIT_CHARS}, w r0, i -1, p r5, i r3, p 0, *i 0 r4) i .r6'
      ${EndIf}
      ${If} $6 <> $3
      ${OrIf} $4 <> 0
        System::Free $5
        StrCpy $5 0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $5 Z= 0
  ${AndIf} $4 <> 0
    ; The first unit that has no equivalent, one at a time.
    StrCpy $7 0 ; its index
    StrCpy $9 "a character" ; its number, U+XXXX
    ${Do}
      StrCpy $8 $0 1 $7 ; the unit
      ${If} $8 == ""
        ${ExitDo}
      ${EndIf}
      System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_ACP}, i ${_CORVANE_WC_NO_BEST_FIT_CHARS}, w r8, i -1, p 0, i 0, p 0, *i 0 r4) i .r3'
      ${If} $3 = 0
      ${OrIf} $4 <> 0
        System::Call '*(&w1 r8) p .R0' ; the unit in memory, to read its number
        System::Call '*$R0(&i2 .r9)'
        System::Free $R0
        IntOp $9 $9 & 0xFFFF
        IntFmt $9 "U+%04X" $9
        ${ExitDo}
      ${EndIf}
      IntOp $7 $7 + 1
    ${Loop}
    ${If} $1 == "variables"
      Push $0
      Push $7
      ${CallArtificialFunction} _CorvaneVariableNameBody
      Pop $R1 ; the variable's name
      !insertmacro _CorvaneDetail "Corvane: variable $R1 holds $9, which ANSI code page $2 lacks; Corvane was not called"
    ${Else}
      !insertmacro _CorvaneDetail "Corvane: the settings text holds $9, which ANSI code page $2 lacks; Corvane was not called"
    ${EndIf}
  ${EndIf}
  Push $5
  System::Store "l"
!macroend
!endif

; The last executing call's report, through the DLL's CorvaneReport, into
; the details: each line, in pieces that fit NSIS's string, never splitting
; a double-byte character.
;   in:  CorvaneReport's address, 0 when the DLL has none
!macro _CorvaneReportBody
  System::Store "s"
  Pop $0 ; CorvaneReport
  ${If} $0 Z= 0
    !insertmacro _CorvaneDetail "Corvane: this Corvane.dll has no CorvaneReport export, so there is no report"
  ${Else}
    System::Call "::$0(p 0, i 0) i .r1" ; the report's length
    IntOp $8 $1 + 1 ; the buffer's size
    System::Alloc $8
    Pop $2 ; the buffer
    ${If} $2 Z<> 0
      System::Call "::$0(p r2, i r8)"
      StrCpy $3 $2 ; where the line starts
      IntPtrOp $4 $2 + $1 ; where the report ends
      ${DoWhile} $3 Z< $4
        System::Call 'shlwapi::StrChrA(p r3, i ${_CORVANE_CR}) p .r5' ; where the line ends
        ${If} $5 Z= 0
          StrCpy $5 $4
        ${EndIf}
        ${Do}
          IntPtrOp $6 $3 + ${_CORVANE_PIECE_BYTES} ; where the piece ends
          ${If} $6 Z>= $5
            StrCpy $6 $5
          ${Else}
            System::Call 'user32::CharPrevA(p r3, p r6) p .r6'
          ${EndIf}
          IntPtrOp $9 $6 - $3 ; the piece's length
          IntOp $9 $9 + 1 ; and its zero byte
          System::Call 'kernel32::lstrcpynA(m .r7, p r3, i r9)' ; the piece
          ${If} $7 != ""
            !insertmacro _CorvaneDetail $7
          ${EndIf}
          StrCpy $3 $6
        ${LoopUntil} $3 Z>= $5
        IntPtrOp $3 $5 + ${_CORVANE_LINE_END_BYTES}
      ${Loop}
      System::Free $2
    ${EndIf}
  ${EndIf}
  System::Store "l"
!macroend

; The whole call.
;   in:  the settings text, then the variables text (pushed in that order)
;   out: the status, then the text handed back (pop the text first)
!macro _CorvaneRunBody
  System::Store "s"
  Pop $R1 ; the variables text
  Pop $R2 ; the settings text
  StrCpy $R0 ${CORVANE_STATUS_NOT_LOADED} ; the status
  StrCpy $R3 "" ; the variables text handed back
  StrCpy $R4 0 ; Corvane.dll's handle
  StrCpy $R5 0 ; RunTimeExecute
  StrCpy $R6 0 ; CorvaneReport
  !ifdef NSIS_UNICODE
    ; The texts as the DLL must receive them, or 66 before anything is
    ; loaded.
    Push $R2
    Push "settings"
    ${CallArtificialFunction} _CorvaneToAnsiBody
    Pop $0 ; the settings in ANSI
    Push $R1
    Push "variables"
    ${CallArtificialFunction} _CorvaneToAnsiBody
    Pop $1 ; the variables in ANSI
    ${If} $0 Z= 0
    ${OrIf} $1 Z= 0
      StrCpy $R0 ${CORVANE_STATUS_NOT_CONVERTIBLE}
    ${EndIf}
  !endif
  ${If} $R0 = ${CORVANE_STATUS_NOT_LOADED}
    System::Call 'kernel32::LoadLibrary(t "$PLUGINSDIR\Corvane.dll") p .R4 ?e'
    Pop $2 ; LoadLibrary's error
    ${If} $R4 Z= 0
      !insertmacro _CorvaneDetail "Corvane: $PLUGINSDIR\Corvane.dll could not be loaded (error $2); Corvane was not called"
    ${Else}
      System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecute") p .R5'
      System::Call 'kernel32::GetProcAddress(p R4, m "CorvaneReport") p .R6'
      ${If} $R5 Z= 0
        !insertmacro _CorvaneDetail "Corvane: $PLUGINSDIR\Corvane.dll has no RunTimeExecute export; Corvane was not called"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $R5 Z<> 0
    ; The progress callback: stdcall, a value and an ANSI caption; System
    ; reports each call in $R8 and takes the callback's result from the stack.
    System::Get "(i .R9, m .r9) isR8"
    Pop $R7 ; the callback
    StrCpy $R8 ""
    ; The executing call: no buffer; the status word, through *i, holds 3
    ; (internal failure) until the DLL writes it.
    StrCpy $R0 ${_CORVANE_STATUS_UNWRITTEN}
    !ifdef NSIS_UNICODE
      System::Call "::$R5(i 0, p r1, p r0, k R7, *i R0R0, p 0) i .r3"
    !else
      System::Call "::$R5(i 0, m R1, m R2, k R7, *i R0R0, p 0) i .r3"
    !endif
    ; $3: the length of the text to be handed back.
    ${DoWhile} $R8 != ""
      !insertmacro _CorvaneProgress $R9 $9
      StrCpy $R8 ""
      Push 0
      System::Call "$R7"
    ${Loop}
    System::Free $R7
    ; The copy-out call, into a buffer of the returned length plus one, and
    ; never shorter than what is read back from it.
    IntOp $5 $3 + 1 ; the buffer's size
    ${If} $5 < ${NSIS_MAX_STRLEN}
      StrCpy $5 ${NSIS_MAX_STRLEN}
    ${EndIf}
    System::Alloc $5
    Pop $4 ; the buffer
    ${If} $4 Z<> 0
      System::Call "::$R5(i 0, p 0, p 0, p 0, p 0, p r4)"
      System::Call "*$4(&m${NSIS_MAX_STRLEN} .R3)"
      System::Free $4
    ${EndIf}
    !ifndef CORVANE_QUIET
      Push $R6
      ${CallArtificialFunction} _CorvaneReportBody
    !endif
  ${EndIf}
  ${If} $R4 Z<> 0
    System::Call 'kernel32::FreeLibrary(p R4)'
  ${EndIf}
  !ifdef NSIS_UNICODE
    ${If} $0 Z<> 0
      System::Free $0
    ${EndIf}
    ${If} $1 Z<> 0
      System::Free $1
    ${EndIf}
  !endif
  ; Only the two statuses that mean the DLL was not called set the error
  ; flag; reading the report never leaves it set.
  ClearErrors
  ${If} $R0 = ${CORVANE_STATUS_NOT_LOADED}
  ${OrIf} $R0 = ${CORVANE_STATUS_NOT_CONVERTIBLE}
    SetErrors
  ${EndIf}
  Push $R0
  Push $R3
  System::Store "l"
!macroend

!macro CorvaneRun SETTINGS VARIABLES STATUS TEXT
  Push `${SETTINGS}`
  Push `${VARIABLES}`
  ${CallArtificialFunction} _CorvaneRunBody
  Pop ${TEXT}
  Pop ${STATUS}
!macroend

!endif
