#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call_reason.h"
#include "call_status.h"
#include "lists/text_encoding.h"
#include "platform/active_profiles.h"
#include "platform/firewall_rules.h"
#include "platform/firewall_state.h"
#include "platform/run_hidden.h"
#include "platform/utc_time.h"
#include "report/host_words.h"
#include "settings/refusal.h"

namespace corvane {

// A field value longer than this is cut in the report, with "..."; in a
// UTF-8 call never inside a character, so it may end a few bytes short.
inline constexpr std::size_t kMaxReportedValueLength = 200;

// What one executing call did and why, one line per event, each starting
// with "Corvane: ":
//   Corvane: call advfirewall at 2026-12-23T07:01:02.345Z
//   Corvane: warning: Option remoteport "443" on an inbound rule is ...
//   Corvane: run: netsh.exe advfirewall firewall add rule ...
//   Corvane:   | The requested operation requires elevation (Run as administrator).
//   Corvane: exit 1 after 41 ms
//   Corvane: status 4: the firewall change failed
//   Corvane: reason: netsh-failed
//
// Best effort: every method catches its own failures (out of memory), after
// which the report is lost and says nothing at all; the call it describes is
// never affected.
//
// Its lines are in the call's encoding, as the call's texts are.
class CallReport {
 public:
  // Its records are worded in `words`, those of the host that made the call.
  explicit CallReport(TextEncoding encoding, const HostWords& words = EngineWords()) noexcept
      : encoding_(encoding), words_(&words) {}

  TextEncoding Encoding() const noexcept { return encoding_; }
  void Call(bool advanced_firewall, const UtcTime& at) noexcept;
  // An NSIS call whose switches were refused before any settings were made:
  // "call nsis at <time>", for the report's first line.
  void NsisCall(const UtcTime& at) noexcept;
  // Interface 2's call line: "call api at ...".
  void CallThroughApi(const UtcTime& at) noexcept;
  // The refusal as the preview words it, with long quoted values cut and
  // control bytes shown as '?', as in netsh's output.
  void Refused(const Refusal& refusal) noexcept;
  // A refusal worded by the host (an NSIS call's mistake), shown the same way.
  void RefusedCall(std::string_view reason) noexcept;
  // Settings accepted but probably not meant, shown as refusals are.
  void Warning(std::string_view text) noexcept;
  // A warning about the settings, in the call's host's words.
  void Warning(const SettingsWarning& warning) noexcept;
  // The reading, with the profile list that the executing call made of its
  // bits ("domain,public"; empty for none).
  void Profiles(const ActiveProfilesReading& reading, std::string_view profile_list) noexcept;
  // The command, its output and how it ended.
  void Command(std::string_view command_line, const ProcessExit& exit) noexcept;
  // One step of the firewall's API: "api: <words>: done after 2 ms", or the
  // step that failed, its HRESULT and the system's words for it (with what
  // to do when access is denied).
  void ApiStep(std::string_view words, const FirewallStep& step) noexcept;
  // What could not be opened: "api: open the firewall's rules: <step>
  // failed: 0x80004001 Not implemented".
  void ApiOpening(const FailedCall& failure) noexcept;
  // A reading of the firewall's state: "call state at <time>" first.
  void CallForState(const UtcTime& at) noexcept;
  // The reading, with the profile lists made of its bits (empty for none):
  // "state: firewall on: domain,private", "state: active profiles: private",
  // "state: group policy overrides local rules: 0"; or the step that failed.
  void State(const FirewallStateReading& reading, std::string_view enabled_list,
             std::string_view active_list) noexcept;
  // A line of the API's own: "api: <text>".
  void Api(std::string_view text) noexcept;
  // Why the call ends, said where the step that ends it is reported: the
  // reason line gives it, unless the status says more (0, 1 and 3 are
  // always done, refused and internal) or the first failed step's HRESULT
  // does (the firewall service stopped, access denied). Kept through a lost
  // report: it is no line.
  void EndsFor(CallReason reason) noexcept { reason_ = reason; }
  // The last two lines: "status <N>: <meaning>", with what a stopped
  // firewall service means and what to do, and "reason: <word>". Through
  // the API a status 2 says that its API could not be reached.
  void Status(CallStatus status, bool through_api = false) noexcept;
  // The same for a reading of the firewall's state, whose status 4 says
  // that the state could not be read.
  void StateStatus(CallStatus status) noexcept;
  // The reason Status gave (kInternal before it).
  CallReason Reason() const noexcept { return ended_for_; }
  // The status line as Status wrote it, without "Corvane: "; empty before
  // it and once the report is lost.
  const std::string& ClosingLine() const noexcept { return closing_; }

  // The lines so far, without line ends; empty once the report is lost.
  const std::vector<std::string>& Lines() const noexcept { return lines_; }
  // The lines as one block, each ending in CRLF, as CORVANE_LOG and
  // CorvaneReport get them: joined once however many readers ask, and again
  // only after a line is added; empty once the report is lost.
  const std::string& Block() const noexcept;

 private:
  void Add(std::string_view text) noexcept;
  void Lose() noexcept;
  void AddOutput(const CapturedOutput& output) noexcept;
  void NoteFailure(const FailedCall& failure) noexcept;
  void Close(CallStatus status, std::string_view meaning) noexcept;

  TextEncoding encoding_;
  const HostWords* words_;
  std::vector<std::string> lines_;
  bool lost_ = false;
  std::optional<CallReason> reason_;
  std::uint32_t first_failure_ = 0;  // the first failed step's code; 0 none
  CallReason ended_for_ = CallReason::kInternal;
  std::string closing_;
  mutable std::string block_;
  mutable std::size_t block_lines_ = 0;
};

// The reason with every double-quoted part longer than
// kMaxReportedValueLength bytes cut to that length and "...". An ANSI text is
// cut at that byte; a UTF-8 one at the start of the character that holds it.
std::string CutLongQuotedValues(std::string_view reason, TextEncoding encoding);

// The lines a command's output gives in the report: CR, LF or CRLF end a
// line, empty lines are skipped, control bytes but tab show as '?'.
std::vector<std::string> OutputLines(std::string_view output);

// The time as the call line gives it: 2026-12-23T07:01:02.345Z.
std::string IsoTime(const UtcTime& at);

// The meaning of a status as reports and the host tool word it: "done",
// "settings refused, nothing run", ...; "unknown status" for a value that
// IsKnownStatus does not know.
std::string_view CallStatusMeaning(CallStatus status);
// The same for a call through the firewall's API (Interface 2), whose
// status 2 says that the API could not be reached.
std::string_view CallStatusMeaning(CallStatus status, bool through_api);
// The same for a reading of the firewall's state, whose status 4 says that
// the state could not be read.
std::string_view StateStatusMeaning(CallStatus status);

}  // namespace corvane
