; A silent test installer: runs CorvaneRun once with the settings and
; variables that the environment gives (CORVANE_NSIS_SETTINGS,
; CORVANE_NSIS_VARIABLES) and writes what it got, and whether it carried on
; with every other register intact, to the file CORVANE_NSIS_RESULT names.
; CORVANE_NSIS_NO_DLL leaves Corvane.dll out of $PLUGINSDIR.
; Built ANSI or Unicode: makensis -DUNICODE_INSTALLER=true|false
;   -DCORVANE_DLL=... -DOUTFILE=...
Unicode ${UNICODE_INSTALLER}
Name "Corvane test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent

!define CORVANE_ON_PROGRESS RecordProgress
!include "Corvane.nsh"

Var progress

; Keeps every progress notification, to be written with the results.
Function RecordProgress
  Exch $0 ; the value
  Exch
  Exch $1 ; the caption
  StrCpy $progress "$progress$0 $1;"
  Pop $1
  Pop $0
FunctionEnd

Section
  InitPluginsDir
  ; CORVANE_NSIS_NO_DLL: an installer that forgot to extract the DLL.
  ReadEnvStr $8 CORVANE_NSIS_NO_DLL
  ${If} $8 == ""
    File "/oname=$PLUGINSDIR\Corvane.dll" "${CORVANE_DLL}"
  ${EndIf}
  ReadEnvStr $R0 CORVANE_NSIS_SETTINGS
  ReadEnvStr $R1 CORVANE_NSIS_VARIABLES
  ReadEnvStr $R2 CORVANE_NSIS_RESULT
  StrCpy $0 "r0"
  StrCpy $1 "r1"
  StrCpy $2 "r2"
  StrCpy $5 "r5"
  StrCpy $9 "r9"
  StrCpy $R9 "rR9"
  ClearErrors
  !insertmacro CorvaneRun $R0 $R1 $3 $4
  StrCpy $6 "no"
  ${If} ${Errors}
    StrCpy $6 "yes"
  ${EndIf}
  ReadEnvStr $8 CORVANE_NSIS_SETTINGS
  StrCpy $7 "changed"
  ${If} "$0$1$2$5$9$R9" == "r0r1r2r5r9rR9"
  ${AndIf} $R0 == $8
    StrCpy $7 "kept"
  ${EndIf}
  FileOpen $8 $R2 w
  FileWrite $8 "status=$3$\n"
  FileWrite $8 "variables=$4$\n"
  FileWrite $8 "errors=$6$\n"
  FileWrite $8 "registers=$7$\n"
  FileWrite $8 "progress=$progress$\n"
  FileClose $8
SectionEnd
