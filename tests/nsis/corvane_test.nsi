; A test installer: makes one call of the Corvane plug-in, chosen by
; CORVANE_NSIS_CALL, with the rule's name and program from
; CORVANE_NSIS_NAME and CORVANE_NSIS_PROGRAM, and writes what it got to the
; file CORVANE_NSIS_RESULT names: the status popped, the error flag, the
; value pushed under the call (popped intact, or not), and whether every
; register kept its value; and, when CORVANE_NSIS_WHY names a file, what
; Corvane::Why and Corvane::WhyText then push and the three values a
; Corvane::State call (CORVANE_NSIS_CALL=state) pushed under its status.
; A Unicode installer writes them in UTF-16LE, so
; that every character it holds shows; an ANSI one in its code page.
;
; Run silently (/S) it shows nothing. Run with its window (the tests give it
; a desktop of its own), CORVANE_NSIS_CALL=details makes three calls (an
; add, a call mistake, a quiet add) and writes the lines of its details
; list, as shown, to the file CORVANE_NSIS_SHOWN names, when its section
; ends.
;
;   makensis -DTARGET=x86-ansi|x86-unicode|amd64-unicode -DOUTFILE=...
;            "-X!addplugindir /TARGET <the target's plug-in folder>"
Target ${TARGET}
Name "Corvane test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
AutoCloseWindow true
ShowInstDetails show
Page instfiles

!include "LogicLib.nsh"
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

Var call
Var errors
Var registers
Var stack
Var left
Var result
Var handle
Var why
Var whytext
Var state_on
Var state_active
Var state_policy
Var matches

!macro TestFileWrite HANDLE TEXT
  !ifdef NSIS_UNICODE
    FileWriteUTF16LE ${HANDLE} `${TEXT}`
  !else
    FileWrite ${HANDLE} `${TEXT}`
  !endif
!macroend

Section
  SetDetailsPrint none
  ReadEnvStr $call CORVANE_NSIS_CALL
  ; Every register but $0 (the status) holds a known value; the name and
  ; the program are in $R1 and $R2, kept as they were.
  ReadEnvStr $R1 CORVANE_NSIS_NAME
  ReadEnvStr $R2 CORVANE_NSIS_PROGRAM
  StrCpy $1 "r1"
  StrCpy $2 "r2"
  StrCpy $3 "r3"
  StrCpy $4 "r4"
  StrCpy $5 "r5"
  StrCpy $6 "r6"
  StrCpy $7 "r7"
  StrCpy $8 "r8"
  StrCpy $9 "r9"
  StrCpy $R0 "rR0"
  StrCpy $R3 "rR3"
  StrCpy $R4 "rR4"
  StrCpy $R5 "rR5"
  StrCpy $R6 "rR6"
  StrCpy $R7 "rR7"
  StrCpy $R8 "rR8"
  StrCpy $R9 "rR9"
  StrCpy $left ""
  ClearErrors
  SetDetailsPrint both
  ; A value under the call's own: the plug-in must leave it where it is.
  Push "sentinel"
  ${Select} $call
    ${Case} "program-add"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /PROFILE "private,public" /END
    ${Case} "program-remove"
      Corvane::Remove /NAME $R1 /PROGRAM $R2 /PROFILE "private,public" /END
    ${Case} "port-add"
      Corvane::Add /NAME "Acme Web" /PORT 8080-8090 /PROTOCOL tcp /REMOTEIP localsubnet \
          /PROFILE "domain,private" /END
    ${Case} "port-remove"
      Corvane::Remove /NAME "Acme Web" /PORT 8080-8090 /PROTOCOL tcp /REMOTEIP localsubnet \
          /PROFILE "domain,private" /END
    ${Case} "icmp-add"
      Corvane::Add /NAME "Acme Ping" /ICMP v4:8,any /END
    ${Case} "icmp-remove"
      Corvane::Remove /NAME "Acme Ping" /ICMP v4:8,any /END
    ${Case} "block-add"
      Corvane::Add /NAME "Acme Helper" /PROGRAM $R2 /DIR out /ACTION block /END
    ${Case} "block-remove"
      Corvane::Remove /NAME "Acme Helper" /PROGRAM $R2 /DIR out /ACTION block /END
    ${Case} "api-program-add"
      Corvane::Add /VIA api /NAME $R1 /PROGRAM $R2 /PROFILE "private,public" \
          /GROUP "Acme Group" /END
    ${Case} "api-program-remove"
      Corvane::Remove /VIA api /NAME $R1 /PROGRAM $R2 /GROUP "Acme Group" /END
    ${Case} "api-port-add"
      Corvane::Add /VIA api /NAME "Acme Web" /PORT 8080-8090 /PROTOCOL tcp /REMOTEIP localsubnet \
          /PROFILE "domain,private" /END
    ${Case} "exists-program"
      Corvane::Exists /NAME $R1 /PROGRAM $R2 /END
    ${Case} "exists-group"
      Corvane::Exists /GROUP "Acme Group" /END
    ${Case} "exists-via-netsh"
      Corvane::Exists /VIA netsh /NAME $R1 /PROGRAM $R2 /END
    ${Case} "group-remove"
      Corvane::Remove /VIA api /GROUP "Acme Group" /END
    ${Case} "group-remove-indirect"
      Corvane::Remove /VIA api /GROUP "@FirewallAPI.dll,-28502" /END
    ${Case} "group-enable"
      Corvane::EnableGroup /GROUP "@FirewallAPI.dll,-28502" /PROFILE private /END
    ${Case} "group-disable"
      Corvane::DisableGroup /GROUP "@FirewallAPI.dll,-28502" /END
    ${Case} "group-enable-named"
      Corvane::EnableGroup /NAME $R1 /GROUP "@FirewallAPI.dll,-28502" /END
    ${Case} "auto-program-add"
      Corvane::Add /VIA auto /NAME $R1 /PROGRAM $R2 /PROFILE "private,public" /END
    ${Case} "auto-program-remove"
      Corvane::Remove /VIA auto /NAME $R1 /PROGRAM $R2 /END
    ${Case} "netsh-program-add"
      Corvane::Add /VIA netsh /NAME $R1 /PROGRAM $R2 /PROFILE "private,public" /END
    ${Case} "group-without-api"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /GROUP "Acme Group" /END
    ${Case} "group-via-netsh"
      Corvane::Add /VIA netsh /NAME $R1 /PROGRAM $R2 /GROUP "Acme Group" /END
    ${Case} "quiet-add"
      Corvane::Add /QUIET /NAME $R1 /PROGRAM $R2 /END
    ${Case} "address-add"
      Corvane::Add /NAME "Acme Web" /PORT 80 /PROTOCOL tcp /REMOTEIP "LocalSubnet,10.0.0.0/24" \
          /LOCALIP 192.168.1.10 /END
    ${Case} "address-remove"
      Corvane::Remove /NAME "Acme Web" /PORT 80 /PROTOCOL tcp /REMOTEIP "LocalSubnet,10.0.0.0/24" \
          /LOCALIP 192.168.1.10 /END
    ${Case} "remoteip-misspelt"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /REMOTEIP localsubent /END
    ${Case} "remoteip-separator-remove"
      Corvane::Remove /NAME $R1 /PROGRAM $R2 /REMOTEIP "10.0.0.5;10.0.0.6" /END
    ${Case} "localip-blank"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /LOCALIP "local subnet" /END
    ${Case} "localip-keyword"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /LOCALIP dns /END
    ${Case} "name-all-blank"
      Corvane::Add /NAME " ALL" /PROGRAM $R2 /END
    ${Case} "refused"
      ; The executing call's own refusal: a name that reaches every rule.
      Corvane::Add /NAME All /PROGRAM $R2 /END
    ${Case} "unknown-switch"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /COLOR red /END
    ${Case} "switch-twice"
      Corvane::Add /NAME $R1 /program $R2 /PROGRAM $R2 /END
    ${Case} "missing-value"
      Corvane::Add /NAME /PROGRAM $R2 /END
    ${Case} "no-end"
      Corvane::Add /NAME $R1 /PROGRAM $R2
    ${Case} "no-rule-kind"
      Corvane::Add /NAME $R1 /END
    ${Case} "two-rule-kinds"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /ICMP v4 /END
    ${Case} "bad-word"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /DIR sideways /END
    ${Case} "profile-all"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /PROFILE all /END
    ${Case} "state"
      Corvane::State
    ${Case} "details"
      Corvane::Add /NAME $R1 /PROGRAM $R2 /END
      Pop $0
      Corvane::Remove /NAME $R1 /PROGRAM $R2 /PROTOCOL ftp /END
      Pop $0
      Corvane::Add /QUIET /NAME $R1 /PROGRAM $R2 /END
  ${EndSelect}
  SetDetailsPrint none
  StrCpy $errors "no"
  ${If} ${Errors}
    StrCpy $errors "yes"
  ${EndIf}
  Pop $0 ; the status
  ${If} $call == "state"
    Pop $state_policy
    Pop $state_active
    Pop $state_on
  ${EndIf}
  ; Corvane::Exists pushes the number of rules it found beneath it.
  StrCpy $matches ""
  ${If} $call == "exists-program"
  ${OrIf} $call == "exists-group"
  ${OrIf} $call == "exists-via-netsh"
    Pop $matches
    StrCpy $matches "matches=$matches$\n"
  ${EndIf}
  ; Without /END the call's own items stay on the stack, above the sentinel.
  ${If} $call == "no-end"
    Pop $left
    Pop $stack
    StrCpy $left "$left|$stack"
    Pop $stack
    StrCpy $left "$left|$stack"
    Pop $stack
    StrCpy $left "$left|$stack"
  ${EndIf}
  Pop $stack
  Corvane::Why
  Pop $why
  Corvane::WhyText
  Pop $whytext
  ReadEnvStr $result CORVANE_NSIS_NAME
  ReadEnvStr $handle CORVANE_NSIS_PROGRAM
  ${If} "$1$2$3$4$5$6$7$8$9" == "r1r2r3r4r5r6r7r8r9"
  ${AndIf} "$R0$R3$R4$R5$R6$R7$R8$R9" == "rR0rR3rR4rR5rR6rR7rR8rR9"
  ${AndIf} $R1 == $result
  ${AndIf} $R2 == $handle
    StrCpy $registers "kept"
  ${Else}
    StrCpy $registers "changed"
  ${EndIf}
  ReadEnvStr $result CORVANE_NSIS_RESULT
  FileOpen $handle $result w
  !insertmacro TestFileWrite $handle "status=$0$\n"
  !insertmacro TestFileWrite $handle "errors=$errors$\n"
  !insertmacro TestFileWrite $handle "stack=$stack$\n"
  !insertmacro TestFileWrite $handle "left=$left$\n"
  !insertmacro TestFileWrite $handle "registers=$registers$\n"
  !insertmacro TestFileWrite $handle "$matches"
  FileClose $handle
  ReadEnvStr $result CORVANE_NSIS_WHY
  ${If} $result != ""
    FileOpen $handle $result w
    !insertmacro TestFileWrite $handle "why=$why$\n"
    !insertmacro TestFileWrite $handle "whytext=$whytext$\n"
    !insertmacro TestFileWrite $handle "state=$state_on|$state_active|$state_policy$\n"
    FileClose $handle
  ${EndIf}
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
