#include "report/call_report.h"

#include <charconv>
#include <iterator>

#include "corvane_plugin.h"
#include "lists/ansi_text.h"
#include "platform/console_output.h"
#include "platform/report_sink.h"
#include "report/reason_words.h"
#include "report/refusal_words.h"

namespace corvane {
namespace {

constexpr std::string_view kLinePrefix = "Corvane: ";
constexpr std::string_view kOutputPrefix = "  | ";

// std::to_chars: the C runtime's formatted printing would double the DLL's
// size for these few lines.
std::string Hex(std::uint32_t value, int min_digits) {
  char digits[8];
  const char* const end = std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr;
  const auto length = static_cast<int>(end - digits);
  std::string text = "0x";
  if (length < min_digits) text.append(static_cast<std::size_t>(min_digits - length), '0');
  for (const char* at = digits; at != end; ++at) {
    text += *at >= 'a' ? static_cast<char>(*at - 'a' + 'A') : *at;
  }
  return text;
}

// The number's last `width` decimal digits, zero-padded; negatives as 0.
std::string Padded(int value, int width) {
  char digits[16];
  const char* const end =
      std::to_chars(std::begin(digits), std::end(digits), value < 0 ? 0 : value).ptr;
  const auto length = static_cast<int>(end - digits);
  std::string text;
  if (length < width) text.append(static_cast<std::size_t>(width - length), '0');
  text.append(length > width ? end - width : digits, end);
  return text;
}

std::string Iso8601(const UtcTime& at) {
  return Padded(at.year, 4) + "-" + Padded(at.month, 2) + "-" + Padded(at.day, 2) + "T" +
         Padded(at.hour, 2) + ":" + Padded(at.minute, 2) + ":" + Padded(at.second, 2) + "." +
         Padded(at.millisecond, 3) + "Z";
}

// The words for a failed step's code, as the report has them, in the call's
// encoding.
std::string Words(const FailedCall& failure, TextEncoding encoding) {
  if (failure.kind == ErrorKind::kSignal) return "ended by signal " + std::to_string(failure.code);
  const std::string text = SystemErrorText(failure.code, failure.kind, encoding);
  return text.empty() ? std::string("unknown error") : text;
}

std::string Milliseconds(std::uint32_t elapsed) {
  return " after " + std::to_string(elapsed) + " ms";
}

// Why the exit code could not be read. A wait that gave something other
// than the end has a result, not an error code.
std::string Unreadable(const FailedCall& failure, TextEncoding encoding) {
  const std::string call = failure.call != nullptr ? failure.call : "wait";
  if (failure.kind == ErrorKind::kWaitResult) return call + " returned " + Hex(failure.code, 8);
  return call + " error " + std::to_string(failure.code) + ": " + Words(failure, encoding);
}

}  // namespace

namespace {

// Where a value of more than kMaxReportedValueLength bytes is cut. In UTF-8
// the bytes of a character's sequence after its first are 10xxxxxx, and the
// cut moves back over them to the character's start.
std::size_t CutAt(std::string_view value, TextEncoding encoding) {
  std::size_t cut = kMaxReportedValueLength;
  if (encoding != TextEncoding::kUtf8) return cut;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

std::string CutLongQuotedValues(std::string_view reason, TextEncoding encoding) {
  std::string cut;
  std::size_t at = 0;
  while (at < reason.size()) {
    const std::size_t open = reason.find('"', at);
    const std::size_t close = open == std::string_view::npos ? open : reason.find('"', open + 1);
    if (close == std::string_view::npos) {
      cut += reason.substr(at);
      break;
    }
    cut += reason.substr(at, open + 1 - at);
    const std::string_view value = reason.substr(open + 1, close - open - 1);
    if (value.size() > kMaxReportedValueLength) {
      cut += value.substr(0, CutAt(value, encoding));
      cut += "...";
    } else {
      cut += value;
    }
    cut += '"';
    at = close + 1;
  }
  return cut;
}

namespace {

// The byte as the report shows it: control bytes but tab as '?'.
char Shown(char byte) { return byte == '\t' ? byte : ShownByte(byte); }

}  // namespace

std::vector<std::string> OutputLines(std::string_view output) {
  std::vector<std::string> lines;
  std::string line;
  for (const char byte : output) {
    if (byte == '\r' || byte == '\n') {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      continue;
    }
    line += Shown(byte);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string IsoTime(const UtcTime& at) { return Iso8601(at); }

std::string_view CallStatusMeaning(CallStatus status) {
  switch (status) {
    case CallStatus::kDone: return "done";
    case CallStatus::kSettingsRefused: return "settings refused, nothing run";
    case CallStatus::kShellNotStarted: return "network shell could not be started";
    case CallStatus::kInternalFailure: return "internal failure";
    case CallStatus::kChangeFailed: return "the firewall change failed";
    case CallStatus::kNoSuchRule: return "no such rule";
  }
  return "unknown status";
}

std::string_view CallStatusMeaning(CallStatus status, bool through_api) {
  if (through_api && status == CallStatus::kShellNotStarted) {
    return "the firewall's API could not be reached, nothing changed";
  }
  return CallStatusMeaning(status);
}

std::string_view StateStatusMeaning(CallStatus status) {
  return status == CallStatus::kChangeFailed ? "the firewall's state could not be read"
                                             : CallStatusMeaning(status);
}

void CallReport::Lose() noexcept {
  lost_ = true;
  lines_.clear();
  block_.clear();
  block_lines_ = 0;
  closing_.clear();
}

const std::string& CallReport::Block() const noexcept {
  if (block_lines_ != lines_.size()) {
    try {
      block_ = ReportBlock(lines_);
      block_lines_ = lines_.size();
    } catch (...) {
      // Out of memory: readers get no block, as of a lost report.
      block_.clear();
      block_lines_ = 0;
    }
  }
  return block_;
}

void CallReport::Add(std::string_view text) noexcept {
  if (lost_) return;
  try {
    std::string line;
    line.reserve(kLinePrefix.size() + text.size());
    line += kLinePrefix;
    line += text;
    lines_.push_back(std::move(line));
  } catch (...) {
    Lose();
  }
}

void CallReport::CallThroughApi(const UtcTime& at) noexcept {
  try {
    Add("call api at " + Iso8601(at));
  } catch (...) {
    Lose();
  }
}

void CallReport::Call(bool advanced_firewall, const UtcTime& at) noexcept {
  try {
    Add(std::string("call ") + (advanced_firewall ? "advfirewall" : "firewall") + " at " +
        Iso8601(at));
  } catch (...) {
    Lose();
  }
}

void CallReport::NsisCall(const UtcTime& at) noexcept {
  try {
    Add("call nsis at " + Iso8601(at));
  } catch (...) {
    Lose();
  }
}

namespace {

// A settings value may hold control bytes, a line end among them, which
// would break the report's lines.
std::string ShownSettingsText(std::string_view text, TextEncoding encoding) {
  std::string shown = CutLongQuotedValues(text, encoding);
  for (char& byte : shown) byte = Shown(byte);
  return shown;
}

}  // namespace

void CallReport::Refused(const Refusal& refusal) noexcept {
  try {
    Add("refused: " + ShownSettingsText(words_->refusal(refusal), encoding_));
  } catch (...) {
    Lose();
  }
}

void CallReport::RefusedCall(std::string_view reason) noexcept {
  try {
    Add("refused: " + ShownSettingsText(reason, encoding_));
  } catch (...) {
    Lose();
  }
}

void CallReport::Warning(std::string_view text) noexcept {
  try {
    Add("warning: " + ShownSettingsText(text, encoding_));
  } catch (...) {
    Lose();
  }
}

void CallReport::Warning(const SettingsWarning& warning) noexcept {
  try {
    Warning(words_->warning(warning));
  } catch (...) {
    Lose();
  }
}

void CallReport::Profiles(const ActiveProfilesReading& reading,
                          std::string_view profile_list) noexcept {
  try {
    if (reading.types) {
      Add("profiles: " + Hex(*reading.types, 1) + " " +
          (profile_list.empty() ? std::string("none") : std::string(profile_list)));
    } else {
      NoteFailure(reading.failure);
      Add(std::string("profiles: ") +
          (reading.failure.call != nullptr ? reading.failure.call : "reading") +
          " failed: " + Hex(reading.failure.code, 8) + ": " + Words(reading.failure, encoding_));
    }
  } catch (...) {
    Lose();
  }
}

void CallReport::AddOutput(const CapturedOutput& output) noexcept {
  try {
    for (const std::string& line :
         OutputLines(OutputInEncoding({output.kept.data(), output.kept_size}, encoding_))) {
      Add(std::string(kOutputPrefix) + line);
    }
    if (output.more_bytes > 0) {
      Add(std::string(kOutputPrefix) + "... " + std::to_string(output.more_bytes) + " more bytes");
    }
  } catch (...) {
    Lose();
  }
}

void CallReport::Command(std::string_view command_line, const ProcessExit& exit) noexcept {
  try {
    Add("run: " + std::string(command_line));
    if (!exit.started) {
      // A start that failed both with and without the pipe failed for its
      // own reason, which this line gives.
      Add("not started: error " + std::to_string(exit.failure.code) + ": " +
          Words(exit.failure, encoding_));
      return;
    }
    AddOutput(exit.output);
    if (exit.capture_failure.call != nullptr) {
      Add(std::string("output: not captured: ") + exit.capture_failure.call + " error " +
          std::to_string(exit.capture_failure.code));
    }
    if (exit.exit_code) {
      Add("exit " + std::to_string(*exit.exit_code) + Milliseconds(exit.elapsed_ms));
    } else {
      Add("exit unreadable: " + Unreadable(exit.failure, encoding_) +
          Milliseconds(exit.elapsed_ms));
    }
  } catch (...) {
    Lose();
  }
}

namespace {

// E_ACCESSDENIED: the setup is not elevated.
constexpr std::uint32_t kAccessDeniedResult = 0x80070005;
// What the firewall's API gives while its service is stopped or disabled:
// EPT_S_NOT_REGISTERED and RPC_S_SERVER_UNAVAILABLE.
constexpr std::uint32_t kNoEndpointResult = 0x800706D9;
constexpr std::uint32_t kServerUnavailableResult = 0x800706BA;

bool ServiceStopped(std::uint32_t code) {
  return code == kNoEndpointResult || code == kServerUnavailableResult;
}

std::string ApiFailure(const FailedCall& failure, TextEncoding encoding) {
  std::string text = std::string(failure.call != nullptr ? failure.call : "a step") +
                     " failed: " + Hex(failure.code, 8) + " " + Words(failure, encoding);
  if (failure.code == kAccessDeniedResult) {
    text += " (the firewall's rules change only for an administrator: run the setup elevated)";
  }
  return text;
}

}  // namespace

void CallReport::NoteFailure(const FailedCall& failure) noexcept {
  if (first_failure_ == 0 && failure.kind == ErrorKind::kResult) first_failure_ = failure.code;
}

void CallReport::ApiStep(std::string_view words, const FirewallStep& step) noexcept {
  if (!step.Succeeded()) NoteFailure(step.failure);
  try {
    std::string line = "api: " + std::string(words) + ": ";
    line += step.Succeeded() ? "done" + Milliseconds(step.elapsed_ms)
                             : ApiFailure(step.failure, encoding_);
    Add(line);
  } catch (...) {
    Lose();
  }
}

void CallReport::ApiOpening(const FailedCall& failure) noexcept {
  NoteFailure(failure);
  try {
    Add("api: open the firewall's rules: " + ApiFailure(failure, encoding_));
  } catch (...) {
    Lose();
  }
}

void CallReport::Api(std::string_view text) noexcept {
  try {
    Add("api: " + std::string(text));
  } catch (...) {
    Lose();
  }
}

void CallReport::CallForState(const UtcTime& at) noexcept {
  try {
    Add("call state at " + Iso8601(at));
  } catch (...) {
    Lose();
  }
}

void CallReport::State(const FirewallStateReading& reading, std::string_view enabled_list,
                       std::string_view active_list) noexcept {
  const auto listed = [](std::string_view list) {
    return list.empty() ? std::string("none") : std::string(list);
  };
  try {
    if (!reading.state) {
      NoteFailure(reading.failure);
      Add("state: read the firewall's state: " + ApiFailure(reading.failure, encoding_));
      return;
    }
    Add("state: firewall on: " + listed(enabled_list));
    Add("state: active profiles: " + listed(active_list));
    Add(std::string("state: group policy overrides local rules: ") +
        (reading.state->policy_overrides ? "1" : "0"));
  } catch (...) {
    Lose();
  }
}

namespace {

// The reason the call ends for: what the status alone says, then what the
// first failed step's HRESULT says, then what the call said, then what a
// status that nothing explained says.
CallReason EndingReason(CallStatus status, std::optional<CallReason> said,
                        std::uint32_t first_failure) {
  switch (status) {
    case CallStatus::kDone: return CallReason::kDone;
    case CallStatus::kSettingsRefused: return CallReason::kRefused;
    case CallStatus::kInternalFailure: return CallReason::kInternal;
    case CallStatus::kNoSuchRule: return CallReason::kNoSuchRule;
    default: break;
  }
  if (ServiceStopped(first_failure)) return CallReason::kServiceStopped;
  if (first_failure == kAccessDeniedResult) return CallReason::kAccessDenied;
  if (said) return *said;
  return status == CallStatus::kShellNotStarted ? CallReason::kNotStarted
                                                : CallReason::kNetshFailed;
}

// Whether the call is known to have changed nothing, which a status 4 line
// then says.
bool NothingChanged(std::optional<CallReason> said) {
  if (!said) return false;
  switch (*said) {
    case CallReason::kProfilesUnreadable:
    case CallReason::kCannotList:
    case CallReason::kAddUndone: return true;
    default: return false;
  }
}

}  // namespace

void CallReport::Close(CallStatus status, std::string_view meaning) noexcept {
  ended_for_ = EndingReason(status, reason_, first_failure_);
  try {
    std::string line = "status " + std::to_string(static_cast<std::uint32_t>(status)) + ": ";
    line += meaning;
    if (ended_for_ == CallReason::kServiceStopped) {
      line += ": the firewall service, Windows Defender Firewall (mpssvc), is not running";
      if (status == CallStatus::kChangeFailed && NothingChanged(reason_)) {
        line += "; nothing was changed";
      }
      line +=
          "; start the service (as an administrator: sc start mpssvc), then run the setup again";
    }
    Add(line);
    if (!lost_) closing_ = std::move(line);
    Add("reason: " + std::string(ReasonWord(ended_for_)));
  } catch (...) {
    Lose();
  }
}

void CallReport::Status(CallStatus status, bool through_api) noexcept {
  if (!reason_ && through_api && status == CallStatus::kShellNotStarted) {
    reason_ = CallReason::kApiUnreachable;
  }
  Close(status, CallStatusMeaning(status, through_api));
}

void CallReport::StateStatus(CallStatus status) noexcept {
  if (!reason_ && status == CallStatus::kChangeFailed) reason_ = CallReason::kStateUnreadable;
  Close(status, StateStatusMeaning(status));
}

}  // namespace corvane
