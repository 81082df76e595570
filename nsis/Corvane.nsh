; Corvane.nsh: the Corvane plug-in's status codes, for Corvane::Add,
; Corvane::Remove, Corvane::Exists, Corvane::EnableGroup and
; Corvane::DisableGroup. The plug-in itself needs no include; this names what it
; pushes:
;
;   Corvane::Add /NAME "Acme Server" /PROGRAM "$INSTDIR\server.exe" /END
;   Pop $0
;   ${If} $0 <> ${CORVANE_STATUS_DONE}
;     ...
;
; The error flag is set whenever the status is not 0. See docs/nsis.md,
; "Using Corvane from NSIS".
!verbose push 3
!ifndef CORVANE_NSH_INCLUDED
!define CORVANE_NSH_INCLUDED

; Done: every command ran and every add succeeded.
!define CORVANE_STATUS_DONE 0
; Refused, nothing run: a mistake in the call (the details name it) or
; settings that the executing call refuses.
!define CORVANE_STATUS_REFUSED 1
; netsh.exe could not be started; no further command ran.
!define CORVANE_STATUS_NOT_STARTED 2
; An internal failure.
!define CORVANE_STATUS_INTERNAL 3
; The firewall change failed (is the installer running as an administrator?).
!define CORVANE_STATUS_CHANGE_FAILED 4
; No such rule: Corvane::Exists found none, or Corvane::EnableGroup or
; Corvane::DisableGroup named a group with no rules; nothing changed.
!define CORVANE_STATUS_NO_SUCH_RULE 5

!endif
!verbose pop
