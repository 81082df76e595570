; A test installer: runs CorvaneRun once with the settings and
; variables that the environment gives (CORVANE_NSIS_SETTINGS,
; CORVANE_NSIS_VARIABLES) and writes what it got, and whether it carried on
; with every other register and the stack intact, to the file
; CORVANE_NSIS_RESULT names.
; CORVANE_NSIS_NO_DLL leaves Corvane.dll out of $PLUGINSDIR;
; CORVANE_NSIS_OLDER_DLL puts a plug-in from before CorvaneReport there
; instead. Each line that the include puts in the details is appended to the
; file CORVANE_NSIS_DETAILS names, and the result says what CORVANE_LOG is
; after the call. A Unicode installer writes both files in UTF-16LE, so that
; every character it holds shows; an ANSI one in its code page.
;
; Run silently (/S) it shows nothing. Run with its window (the tests give it
; a desktop of its own), it also writes the lines of its details list, as
; shown, to the file CORVANE_NSIS_SHOWN names, UTF-16LE, when its section
; ends.
;
; Built for a target, and with the report quiet or not:
;   makensis -DTARGET=x86-ansi|x86-unicode|amd64-unicode [-DQUIET_INSTALLER]
;   -DCORVANE_DLL=... -DOLDER_DLL=... -DOUTFILE=...
Target ${TARGET}
Name "Corvane test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
AutoCloseWindow true
ShowInstDetails show
Page instfiles

; A 64-bit installer calls no progress hook.
!if ${NSIS_PTR_SIZE} <= 4
  !define CORVANE_ON_PROGRESS RecordProgress
!endif
!ifdef QUIET_INSTALLER
  !define CORVANE_QUIET
!endif
!define CORVANE_ON_DETAIL RecordDetail
!include "Corvane.nsh"

; The instfiles page's details list, and how to read its lines.
!define DETAILS_LIST 1016
!define LVM_GETITEMCOUNT 0x1004
!ifdef NSIS_UNICODE
  !define LVM_GETITEMTEXT 0x1073
!else
  !define LVM_GETITEMTEXT 0x102D
!endif
; LVITEM: five 32-bit fields, then the text's address, at its alignment.
!if ${NSIS_PTR_SIZE} > 4
  !define LVITEM_TEXT_OFFSET 24
!else
  !define LVITEM_TEXT_OFFSET 20
!endif
!define LVITEM_BYTES 80

Var progress
Var errors
Var registers
Var settings
Var variables
Var result
Var handle
Var log_variable

!macro TestFileWrite HANDLE TEXT
  !ifdef NSIS_UNICODE
    FileWriteUTF16LE ${HANDLE} `${TEXT}`
  !else
    FileWrite ${HANDLE} `${TEXT}`
  !endif
!macroend

!if ${NSIS_PTR_SIZE} <= 4
; Keeps every progress notification, to be written with the results.
Function RecordProgress
  Exch $0 ; the value
  Exch
  Exch $1 ; the caption
  StrCpy $progress "$progress$0 $1;"
  Pop $1
  Pop $0
FunctionEnd
!endif

; Appends the line to the details file.
Function RecordDetail
  Exch $0 ; the line
  Push $1
  Push $2
  ReadEnvStr $1 CORVANE_NSIS_DETAILS
  FileOpen $2 $1 a
  FileSeek $2 0 END
  ; The line may fill a whole NSIS string: its line end goes on its own.
  !insertmacro TestFileWrite $2 $0
  !insertmacro TestFileWrite $2 "$\n"
  FileClose $2
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section
  ; The details show what the include writes, nothing of the test's own.
  SetDetailsPrint none
  StrCpy $progress "" ; none at all in a 64-bit installer
  InitPluginsDir
  ; CORVANE_NSIS_NO_DLL: an installer that forgot to extract the DLL.
  ReadEnvStr $8 CORVANE_NSIS_NO_DLL
  ReadEnvStr $9 CORVANE_NSIS_OLDER_DLL
  ${If} $9 != ""
    File "/oname=$PLUGINSDIR\Corvane.dll" "${OLDER_DLL}"
  ${ElseIf} $8 == ""
    File "/oname=$PLUGINSDIR\Corvane.dll" "${CORVANE_DLL}"
  ${EndIf}
  ; Every register but STATUS ($3) and TEXT ($4) holds a known value, and
  ; what the checks need afterwards is kept in variables and the
  ; environment, which the include does not touch: a register it failed to
  ; restore shows as "registers=changed" and nothing else.
  ReadEnvStr $R0 CORVANE_NSIS_SETTINGS
  ReadEnvStr $R1 CORVANE_NSIS_VARIABLES
  StrCpy $0 "r0"
  StrCpy $1 "r1"
  StrCpy $2 "r2"
  StrCpy $5 "r5"
  StrCpy $6 "r6"
  StrCpy $7 "r7"
  StrCpy $8 "r8"
  StrCpy $9 "r9"
  StrCpy $R2 "rR2"
  StrCpy $R3 "rR3"
  StrCpy $R4 "rR4"
  StrCpy $R5 "rR5"
  StrCpy $R6 "rR6"
  StrCpy $R7 "rR7"
  StrCpy $R8 "rR8"
  StrCpy $R9 "rR9"
  ClearErrors
  SetDetailsPrint both
  ; A value under the call's own: the include must leave the stack as it
  ; found it, neither a value more nor one less.
  Push "stack"
  !insertmacro CorvaneRun $R0 $R1 $3 $4
  SetDetailsPrint none
  Pop $registers
  StrCpy $errors "no"
  ${If} ${Errors}
    StrCpy $errors "yes"
  ${EndIf}
  ReadEnvStr $settings CORVANE_NSIS_SETTINGS
  ReadEnvStr $variables CORVANE_NSIS_VARIABLES
  ${If} $registers == "stack"
  ${AndIf} "$0$1$2$5$6$7$8$9" == "r0r1r2r5r6r7r8r9"
  ${AndIf} "$R2$R3$R4$R5$R6$R7$R8$R9" == "rR2rR3rR4rR5rR6rR7rR8rR9"
  ${AndIf} $R0 == $settings
  ${AndIf} $R1 == $variables
    StrCpy $registers "kept"
  ${Else}
    StrCpy $registers "changed"
  ${EndIf}
  ; CORVANE_LOG as the include left it: unset is told from empty by the
  ; last error.
  System::Call 'kernel32::GetEnvironmentVariable(t "CORVANE_LOG", t .s, i ${NSIS_MAX_STRLEN}) i .s ?e'
  Pop $log_variable ; the last error
  Pop $handle ; the length
  Pop $result ; the value
  ${If} $handle = 0
  ${AndIf} $log_variable = 203
    StrCpy $log_variable " unset"
  ${Else}
    StrCpy $log_variable "=$result"
  ${EndIf}
  ReadEnvStr $result CORVANE_NSIS_RESULT
  FileOpen $handle $result w
  !insertmacro TestFileWrite $handle "status=$3$\n"
  !insertmacro TestFileWrite $handle "variables=$4$\n"
  !insertmacro TestFileWrite $handle "errors=$errors$\n"
  !insertmacro TestFileWrite $handle "registers=$registers$\n"
  !insertmacro TestFileWrite $handle "progress=$progress$\n"
  !insertmacro TestFileWrite $handle "log_variable$log_variable$\n"
  FileClose $handle
  IfSilent done
  ; The details list's lines, read back from the list itself.
  ReadEnvStr $result CORVANE_NSIS_SHOWN
  FileOpen $handle $result w
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 ${DETAILS_LIST}
  SendMessage $0 ${LVM_GETITEMCOUNT} 0 0 $1
  System::Alloc ${LVITEM_BYTES}
  Pop $2 ; an LVITEM: the subitem 0, the text's buffer and its size
  IntOp $3 ${NSIS_MAX_STRLEN} * ${NSIS_CHAR_SIZE}
  System::Alloc $3
  Pop $3 ; the text's buffer
  IntPtrOp $4 $2 + ${LVITEM_TEXT_OFFSET}
  System::Call "*$4(p r3, i ${NSIS_MAX_STRLEN})"
  StrCpy $5 0
  ${DoWhile} $5 < $1
    System::Call "user32::SendMessage(p r0, i ${LVM_GETITEMTEXT}, p r5, p r2)"
    System::Call "*$3(&t${NSIS_MAX_STRLEN} .r6)"
    !insertmacro TestFileWrite $handle $6
    !insertmacro TestFileWrite $handle "$\n"
    IntOp $5 $5 + 1
  ${Loop}
  System::Free $3
  System::Free $2
  FileClose $handle
  done:
SectionEnd
