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
; is set and the details say why. TEXT receives the variables text handed
; back (cut at NSIS's string length, NSIS_MAX_STRLEN).
;
; A Unicode installer calls the DLL's RunTimeExecuteUtf8, with both texts
; converted to UTF-8 and what comes back (TEXT, the report) converted from
; it, so every character the installer holds reaches netsh.exe as it is.
; Only an unpaired surrogate has no UTF-8 form: then the DLL is not called,
; STATUS is 66 (${CORVANE_STATUS_NOT_CONVERTIBLE}), the error flag is set,
; TEXT is empty and the details name the text (the settings, or which
; variable) and the unit, as U+D800. Every variable handed over is checked,
; used or not. A Corvane.dll without RunTimeExecuteUtf8 gets the texts in the
; system's ANSI code page through RunTimeExecute, with a details line that
; says so; there a character that the code page lacks (which the DLL would
; receive as "?") gives 66 in the same way, naming the first such unit, as
; U+0416. A text that fails to convert for any other reason (memory running
; out) gives STATUS 3, with the error flag set and a details line that gives
; the error. An ANSI installer calls RunTimeExecute with its own texts.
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
; uninstaller the function named un.<name> is called. A 64-bit installer
; (Target amd64-unicode) never calls CORVANE_ON_PROGRESS: the System
; plug-in's callbacks do not work there, so the include passes the DLL no
; callback and writes the two details itself, before and after the call.
; No register is changed other than STATUS and TEXT.
;
; The include loads the Corvane.dll that the installer put in $PLUGINSDIR:
; a 64-bit installer must ship the 64-bit DLL (see example.nsi, which picks
; it with !if ${NSIS_PTR_SIZE} > 4).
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
; no flags but WC_ERR_INVALID_CHARS), no look-alikes for characters the code
; page lacks, and a failure (ERROR_NO_UNICODE_TRANSLATION) rather than
; U+FFFD for an unpaired surrogate.
!define _CORVANE_CP_ACP 0
!define _CORVANE_CP_UTF8 65001
!define _CORVANE_WC_NO_BEST_FIT_CHARS 0x400
!define _CORVANE_WC_ERR_INVALID_CHARS 0x80
!define _CORVANE_ERROR_NO_UNICODE_TRANSLATION 1113
; The UTF-16 surrogates: a high one, then a low one, make one character.
!define _CORVANE_HIGH_SURROGATE_FIRST 0xD800
!define _CORVANE_HIGH_SURROGATE_LAST 0xDBFF
!define _CORVANE_LOW_SURROGATE_FIRST 0xDC00
!define _CORVANE_LOW_SURROGATE_LAST 0xDFFF

; The report's lines end in CR LF; a piece of a line, with its zero byte,
; fits in one NSIS string.
!define _CORVANE_CR 13
!define _CORVANE_LINE_END_BYTES 2
!define /math _CORVANE_PIECE_BYTES ${NSIS_MAX_STRLEN} - 1
; The same in UTF-16, two bytes a unit.
!define _CORVANE_UNIT_BYTES 2
!define /math _CORVANE_WIDE_LINE_END_BYTES ${_CORVANE_LINE_END_BYTES} * ${_CORVANE_UNIT_BYTES}
!define /math _CORVANE_WIDE_PIECE_BYTES ${_CORVANE_PIECE_BYTES} * ${_CORVANE_UNIT_BYTES}

!define _CORVANE_PROGRESS_CAPTION "Configure Firewall"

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

!macro _CorvaneProgressDetail VALUE CAPTION
  DetailPrint "${CAPTION}: ${VALUE}%"
!macroend

!macro _CorvaneProgress VALUE CAPTION
  !insertmacro _CorvaneProgressDetail `${VALUE}` `${CAPTION}`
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

; The number of the UTF-16 unit at an address.
!macro _CorvaneUnitAt ADDRESS NUMBER
  System::Call '*${ADDRESS}(&i2 .s)'
  Pop ${NUMBER}
  IntOp ${NUMBER} ${NUMBER} & 0xFFFF
!macroend

; A text converted to UTF-8, in a buffer of its own. WC_ERR_INVALID_CHARS
; with null default-character pointers makes an unpaired surrogate fail the
; conversion (with flags 0 it would become U+FFFD unseen). When it fails,
; the details say which text and which unit.
;   in:  the text, then "settings" or "variables" (pushed in that order)
;   out: the error (0 when converted; ERROR_NO_UNICODE_TRANSLATION for an
;        unpaired surrogate), then the buffer's address, 0 when the text
;        was not converted (pop the address first)
!macro _CorvaneToUtf8Body
  System::Store "s"
  Pop $1 ; which text: settings or variables
  Pop $0 ; the text
  StrCpy $5 0 ; the buffer
  System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_UTF8}, i ${_CORVANE_WC_ERR_INVALID_CHARS}, w r0, i -1, p 0, i 0, p 0, p 0) i .r3 ?e'
  Pop $2 ; the error
  ${If} $3 > 0
    System::Alloc $3
    Pop $5
    ${If} $5 Z<> 0
      System::Call 'kernel32::WideCharToMultiByte(i ${_CORVANE_CP_UTF8}, i ${_CORVANE_WC_ERR_INVALID_CHARS}, w r0, i -1, p r5, i r3, p 0, p 0) i .r6 ?e'
      Pop $2
      ${If} $6 = $3
        StrCpy $2 0
      ${Else}
        System::Free $5
        StrCpy $5 0
      ${EndIf}
    ${Else}
      StrCpy $2 8 ; ERROR_NOT_ENOUGH_MEMORY
    ${EndIf}
  ${EndIf}
  ${If} $5 Z= 0
  ${AndIf} $2 = 0
    StrCpy $2 8 ; a failure that set no error
  ${EndIf}
  ${If} $2 = ${_CORVANE_ERROR_NO_UNICODE_TRANSLATION}
    ; The first unit that is no half of a pair: a high surrogate without a
    ; low one after it, or a low one alone.
    System::Call '*(&w${NSIS_MAX_STRLEN} r0) p .R0' ; the text in memory
    StrCpy $7 0 ; the unit's index
    StrCpy $9 "a character" ; its number, U+XXXX
    ${If} $R0 Z<> 0
      StrLen $R4 $0
      ${DoWhile} $7 < $R4
        IntPtrOp $R2 $7 * ${_CORVANE_UNIT_BYTES}
        IntPtrOp $R2 $R0 + $R2
        !insertmacro _CorvaneUnitAt $R2 $8
        ${If} $8 >= ${_CORVANE_HIGH_SURROGATE_FIRST}
        ${AndIf} $8 <= ${_CORVANE_HIGH_SURROGATE_LAST}
          IntOp $R3 $7 + 1
          StrCpy $R5 0 ; the unit after it, none at the end
          ${If} $R3 < $R4
            IntPtrOp $R2 $R2 + ${_CORVANE_UNIT_BYTES}
            !insertmacro _CorvaneUnitAt $R2 $R5
          ${EndIf}
          ${If} $R5 >= ${_CORVANE_LOW_SURROGATE_FIRST}
          ${AndIf} $R5 <= ${_CORVANE_LOW_SURROGATE_LAST}
            IntOp $7 $7 + 2
            ${Continue}
          ${EndIf}
          IntFmt $9 "U+%04X" $8
          ${ExitDo}
        ${EndIf}
        ${If} $8 >= ${_CORVANE_LOW_SURROGATE_FIRST}
        ${AndIf} $8 <= ${_CORVANE_LOW_SURROGATE_LAST}
          IntFmt $9 "U+%04X" $8
          ${ExitDo}
        ${EndIf}
        IntOp $7 $7 + 1
      ${Loop}
      System::Free $R0
    ${EndIf}
    ${If} $1 == "variables"
      Push $0
      Push $7
      ${CallArtificialFunction} _CorvaneVariableNameBody
      Pop $R1 ; the variable's name
      !insertmacro _CorvaneDetail "Corvane: variable $R1 holds $9, an unpaired surrogate, which UTF-8 cannot carry; Corvane was not called"
    ${Else}
      !insertmacro _CorvaneDetail "Corvane: the settings text holds $9, an unpaired surrogate, which UTF-8 cannot carry; Corvane was not called"
    ${EndIf}
  ${ElseIf} $2 <> 0
    !insertmacro _CorvaneDetail "Corvane: the $1 text could not be converted to UTF-8 (error $2); Corvane was not called"
  ${EndIf}
  Push $2
  Push $5
  System::Store "l"
!macroend

; UTF-8 from the DLL as an NSIS string: what fits in NSIS's string, cut
; before a surrogate pair that would not fit whole.
;   in:  the zero-terminated UTF-8 text's address
;   out: the text
!macro _CorvaneFromUtf8Body
  System::Store "s"
  Pop $0 ; the UTF-8 text
  StrCpy $1 "" ; the text
  System::Call 'kernel32::MultiByteToWideChar(i ${_CORVANE_CP_UTF8}, i 0, p r0, i -1, p 0, i 0) i .r2' ; its units and the zero
  ${If} $2 > 0
    IntOp $3 $2 * ${_CORVANE_UNIT_BYTES}
    System::Alloc $3
    Pop $4 ; the text in UTF-16
    ${If} $4 Z<> 0
      System::Call 'kernel32::MultiByteToWideChar(i ${_CORVANE_CP_UTF8}, i 0, p r0, i -1, p r4, i r2) i .r5'
      ${If} $5 = $2
        ${If} $2 > ${NSIS_MAX_STRLEN}
          StrCpy $6 ${_CORVANE_PIECE_BYTES} ; where it is cut, in units
          IntOp $7 $6 - 1
          IntPtrOp $7 $7 * ${_CORVANE_UNIT_BYTES}
          IntPtrOp $7 $4 + $7
          !insertmacro _CorvaneUnitAt $7 $8 ; the last unit kept
          ${If} $8 >= ${_CORVANE_HIGH_SURROGATE_FIRST}
          ${AndIf} $8 <= ${_CORVANE_HIGH_SURROGATE_LAST}
            IntOp $6 $6 - 1
          ${EndIf}
          IntPtrOp $7 $6 * ${_CORVANE_UNIT_BYTES}
          IntPtrOp $7 $4 + $7
          System::Call '*$7(&i2 0)'
        ${EndIf}
        System::Call 'kernel32::lstrcpynW(w .r1, p r4, i ${NSIS_MAX_STRLEN})'
      ${EndIf}
      System::Free $4
    ${EndIf}
  ${EndIf}
  Push $1
  System::Store "l"
!macroend

; The report of a RunTimeExecuteUtf8 call, which is UTF-8, into the details:
; converted to UTF-16 whole, then each line in pieces that fit NSIS's string,
; never splitting a surrogate pair.
;   in:  CorvaneReport's address
!macro _CorvaneReportUtf8Body
  System::Store "s"
  Pop $0 ; CorvaneReport
  System::Call "::$0(p 0, i 0) i .r1" ; the report's length
  IntOp $8 $1 + 1 ; the buffer's size
  System::Alloc $8
  Pop $2 ; the buffer
  ${If} $2 Z<> 0
    System::Call "::$0(p r2, i r8)"
    System::Call 'kernel32::MultiByteToWideChar(i ${_CORVANE_CP_UTF8}, i 0, p r2, i r8, p 0, i 0) i .R0' ; its units and the zero
    IntOp $R1 $R0 * ${_CORVANE_UNIT_BYTES}
    System::Alloc $R1
    Pop $R2 ; the report in UTF-16
    ${If} $R2 Z<> 0
      System::Call 'kernel32::MultiByteToWideChar(i ${_CORVANE_CP_UTF8}, i 0, p r2, i r8, p R2, i R0) i .R3'
      ${If} $R3 = $R0
        StrCpy $3 $R2 ; where the line starts
        IntOp $4 $R0 - 1
        IntPtrOp $4 $4 * ${_CORVANE_UNIT_BYTES}
        IntPtrOp $4 $R2 + $4 ; where the report ends
        ${DoWhile} $3 Z< $4
          System::Call 'shlwapi::StrChrW(p r3, i ${_CORVANE_CR}) p .r5' ; where the line ends
          ${If} $5 Z= 0
            StrCpy $5 $4
          ${EndIf}
          ${Do}
            IntPtrOp $6 $3 + ${_CORVANE_WIDE_PIECE_BYTES} ; where the piece ends
            ${If} $6 Z>= $5
              StrCpy $6 $5
            ${Else}
              IntPtrOp $R4 $6 - ${_CORVANE_UNIT_BYTES}
              !insertmacro _CorvaneUnitAt $R4 $R5 ; the piece's last unit
              ${If} $R5 >= ${_CORVANE_HIGH_SURROGATE_FIRST}
              ${AndIf} $R5 <= ${_CORVANE_HIGH_SURROGATE_LAST}
                StrCpy $6 $R4 ; its pair goes with the next piece
              ${EndIf}
            ${EndIf}
            IntPtrOp $9 $6 - $3 ; the piece's length
            IntPtrOp $9 $9 / ${_CORVANE_UNIT_BYTES}
            IntOp $9 $9 + 1 ; and its zero
            System::Call 'kernel32::lstrcpynW(w .r7, p r3, i r9)' ; the piece
            ${If} $7 != ""
              !insertmacro _CorvaneDetail $7
            ${EndIf}
            StrCpy $3 $6
          ${LoopUntil} $3 Z>= $5
          IntPtrOp $3 $5 + ${_CORVANE_WIDE_LINE_END_BYTES}
        ${Loop}
      ${EndIf}
      System::Free $R2
    ${EndIf}
    System::Free $2
  ${EndIf}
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
  StrCpy $R5 0 ; RunTimeExecuteUtf8, or RunTimeExecute
  StrCpy $R6 0 ; CorvaneReport
  StrCpy $7 0 ; whether the DLL was called
  !ifdef NSIS_UNICODE
    StrCpy $6 ${_CORVANE_CP_UTF8} ; the code page of the DLL's texts
    ; The texts in UTF-8, or 66 before anything is loaded: an unpaired
    ; surrogate has no place in the ANSI code page either.
    Push $R2
    Push "settings"
    ${CallArtificialFunction} _CorvaneToUtf8Body
    Pop $0 ; the settings in UTF-8
    Pop $2 ; the error
    Push $R1
    Push "variables"
    ${CallArtificialFunction} _CorvaneToUtf8Body
    Pop $1 ; the variables in UTF-8
    Pop $3 ; the error
    ${If} $2 = ${_CORVANE_ERROR_NO_UNICODE_TRANSLATION}
    ${OrIf} $3 = ${_CORVANE_ERROR_NO_UNICODE_TRANSLATION}
      StrCpy $R0 ${CORVANE_STATUS_NOT_CONVERTIBLE}
    ${ElseIf} $2 <> 0
    ${OrIf} $3 <> 0
      StrCpy $R0 ${_CORVANE_STATUS_UNWRITTEN}
    ${EndIf}
  !endif
  ${If} $R0 = ${CORVANE_STATUS_NOT_LOADED}
    System::Call 'kernel32::LoadLibrary(t "$PLUGINSDIR\Corvane.dll") p .R4 ?e'
    Pop $2 ; LoadLibrary's error
    ${If} $R4 Z= 0
      !insertmacro _CorvaneDetail "Corvane: $PLUGINSDIR\Corvane.dll could not be loaded (error $2); Corvane was not called"
    ${Else}
      !ifdef NSIS_UNICODE
        System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecuteUtf8") p .R5'
        ${If} $R5 Z= 0
          ; A DLL from before the UTF-8 export: the texts as RunTimeExecute
          ; takes them, in the ANSI code page, or 66 when they do not fit.
          System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecute") p .R5'
          ${If} $R5 Z<> 0
            System::Free $0
            System::Free $1
            StrCpy $6 ${_CORVANE_CP_ACP}
            System::Call 'kernel32::GetACP() i .r2'
            !insertmacro _CorvaneDetail "Corvane: this Corvane.dll has no RunTimeExecuteUtf8 export, so the texts go to RunTimeExecute in ANSI code page $2"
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
              StrCpy $R5 0
            ${EndIf}
          ${EndIf}
        ${EndIf}
      !else
        System::Call 'kernel32::GetProcAddress(p R4, m "RunTimeExecute") p .R5'
      !endif
      System::Call 'kernel32::GetProcAddress(p R4, m "CorvaneReport") p .R6'
      ${If} $R5 Z= 0
      ${AndIf} $R0 = ${CORVANE_STATUS_NOT_LOADED}
        !insertmacro _CorvaneDetail "Corvane: $PLUGINSDIR\Corvane.dll has no RunTimeExecute export; Corvane was not called"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $R5 Z<> 0
    StrCpy $7 1
    ; The executing call: no buffer; the status word, through *i, holds 3
    ; (internal failure) until the DLL writes it. $3: the length of the
    ; text to be handed back.
    StrCpy $R0 ${_CORVANE_STATUS_UNWRITTEN}
    !if ${NSIS_PTR_SIZE} > 4
      ; No callback: a System callback is never called in a 64-bit
      ; installer, so the include writes the two notifications itself.
      !insertmacro _CorvaneProgressDetail 0 "${_CORVANE_PROGRESS_CAPTION}"
      System::Call "::$R5(i 0, p r1, p r0, p 0, *i R0R0, p 0) i .r3"
      !insertmacro _CorvaneProgressDetail 100 "${_CORVANE_PROGRESS_CAPTION}"
    !else
      ; The progress callback: stdcall, a value and a caption; System
      ; reports each call in $R8 and takes the callback's result from the
      ; stack.
      !ifdef NSIS_UNICODE
        ; The caption in the code page of the call's texts.
        System::Get "(i .R9, p .r9) isR8"
      !else
        System::Get "(i .R9, m .r9) isR8"
      !endif
      Pop $R7 ; the callback
      StrCpy $R8 ""
      !ifdef NSIS_UNICODE
        System::Call "::$R5(i 0, p r1, p r0, k R7, *i R0R0, p 0) i .r3"
      !else
        System::Call "::$R5(i 0, m R1, m R2, k R7, *i R0R0, p 0) i .r3"
      !endif
      ${DoWhile} $R8 != ""
        !ifdef NSIS_UNICODE
          System::Call 'kernel32::MultiByteToWideChar(i r6, i 0, p r9, i -1, w .r9, i ${NSIS_MAX_STRLEN})'
        !endif
        !insertmacro _CorvaneProgress $R9 $9
        StrCpy $R8 ""
        Push 0
        System::Call "$R7"
      ${Loop}
      System::Free $R7
    !endif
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
      !ifdef NSIS_UNICODE
        ${If} $6 = ${_CORVANE_CP_UTF8}
          Push $4
          ${CallArtificialFunction} _CorvaneFromUtf8Body
          Pop $R3
        ${Else}
          System::Call "*$4(&m${NSIS_MAX_STRLEN} .R3)"
        ${EndIf}
      !else
        System::Call "*$4(&m${NSIS_MAX_STRLEN} .R3)"
      !endif
      System::Free $4
    ${EndIf}
    !ifndef CORVANE_QUIET
      Push $R6
      !ifdef NSIS_UNICODE
        ${If} $6 = ${_CORVANE_CP_UTF8}
        ${AndIf} $R6 Z<> 0
          ${CallArtificialFunction} _CorvaneReportUtf8Body
        ${Else}
          ${CallArtificialFunction} _CorvaneReportBody
        ${EndIf}
      !else
        ${CallArtificialFunction} _CorvaneReportBody
      !endif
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
  ; Only the statuses that mean the DLL was not called set the error flag;
  ; reading the report never leaves it set.
  ClearErrors
  ${If} $7 = 0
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
