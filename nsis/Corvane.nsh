; Corvane.nsh: the Corvane plug-in's status codes, for Corvane::Add,
; Corvane::Remove, Corvane::Exists, Corvane::EnableGroup,
; Corvane::DisableGroup and Corvane::State, and the reason words Corvane::Why
; pushes. The plug-in itself needs no include; this names what it pushes:
;
;   Corvane::Add /NAME "Acme Server" /PROGRAM "$INSTDIR\server.exe" /END
;   Pop $0
;   ${If} $0 <> ${CORVANE_STATUS_DONE}
;     Corvane::Why
;     Pop $1
;     ${If} $1 == ${CORVANE_WHY_SERVICE_STOPPED}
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

; The last call's reason, as Corvane::Why pushes it (docs/report.md, "The
; reason", says when each is given).
!define CORVANE_WHY_DONE "done"
!define CORVANE_WHY_REFUSED "refused"
!define CORVANE_WHY_NOT_STARTED "not-started"
!define CORVANE_WHY_API_UNREACHABLE "api-unreachable"
!define CORVANE_WHY_INTERNAL "internal"
!define CORVANE_WHY_NETSH_FAILED "netsh-failed"
!define CORVANE_WHY_PROFILES_UNREADABLE "profiles-unreadable"
!define CORVANE_WHY_NO_ACTIVE_PROFILE "no-active-profile"
!define CORVANE_WHY_CANNOT_LIST "cannot-list"
!define CORVANE_WHY_ADD_UNDONE "add-undone"
!define CORVANE_WHY_NOT_UNDONE "not-undone"
!define CORVANE_WHY_DUPLICATE_LEFT "duplicate-left"
!define CORVANE_WHY_NOT_REMOVED "not-removed"
!define CORVANE_WHY_NO_SUCH_RULE "no-such-rule"
!define CORVANE_WHY_STATE_UNREADABLE "state-unreadable"
!define CORVANE_WHY_SERVICE_STOPPED "service-stopped"
!define CORVANE_WHY_ACCESS_DENIED "access-denied"

!endif
!verbose pop
