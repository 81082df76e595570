; A silent test installer: runs CorvaneRun once with the settings and
; variables that the environment gives (CORVANE_NSIS_SETTINGS,
; CORVANE_NSIS_VARIABLES) and writes what it got, and whether it carried on
; with every other register intact, to the file CORVANE_NSIS_RESULT names.
; CORVANE_NSIS_NO_DLL leaves Corvane.dll out of $PLUGINSDIR;
; CORVANE_NSIS_OLDER_DLL puts a plug-in from before CorvaneReport there
; instead. Each line that the include puts in the details is appended to the
; file CORVANE_NSIS_DETAILS names, and the result says what CORVANE_LOG is
; after the call.
; Built ANSI or Unicode, and with the report quiet or not:
;   makensis -DUNICODE_INSTALLER=true|false [-DQUIET_INSTALLER]
;   -DCORVANE_DLL=... -DOLDER_DLL=... -DOUTFILE=...
Unicode ${UNICODE_INSTALLER}
Name "Corvane test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!define CORVANE_ON_PROGRESS RecordProgress
!ifdef QUIET_INSTALLER
  !define CORVANE_QUIET
!endif
!define CORVANE_ON_DETAIL RecordDetail
!include "Corvane.nsh"

Var progress
Var errors
Var registers
Var settings
Var variables
Var result
Var handle
Var log_variable

; Keeps every progress notification, to be written with the results.
Function RecordProgress
  Exch $0 ; the value
  Exch
  Exch $1 ; the caption
  StrCpy $progress "$progress$0 $1;"
  Pop $1
  Pop $0
FunctionEnd

; Appends the line to the details file.
Function RecordDetail
  Exch $0 ; the line
  Push $1
  Push $2
  ReadEnvStr $1 CORVANE_NSIS_DETAILS
  FileOpen $2 $1 a
  FileSeek $2 0 END
  FileWrite $2 "$0$\n"
  FileClose $2
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section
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
  !insertmacro CorvaneRun $R0 $R1 $3 $4
  StrCpy $errors "no"
  ${If} ${Errors}
    StrCpy $errors "yes"
  ${EndIf}
  ReadEnvStr $settings CORVANE_NSIS_SETTINGS
  ReadEnvStr $variables CORVANE_NSIS_VARIABLES
  StrCpy $registers "changed"
  ${If} "$0$1$2$5$6$7$8$9" == "r0r1r2r5r6r7r8r9"
  ${AndIf} "$R2$R3$R4$R5$R6$R7$R8$R9" == "rR2rR3rR4rR5rR6rR7rR8rR9"
  ${AndIf} $R0 == $settings
  ${AndIf} $R1 == $variables
    StrCpy $registers "kept"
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
  FileWrite $handle "status=$3$\n"
  FileWrite $handle "variables=$4$\n"
  FileWrite $handle "errors=$errors$\n"
  FileWrite $handle "registers=$registers$\n"
  FileWrite $handle "progress=$progress$\n"
  FileWrite $handle "log_variable$log_variable$\n"
  FileClose $handle
SectionEnd
