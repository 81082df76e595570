#include "report/call_report.h"

#include "ansi_text.h"
#include "corvane_plugin.h"

namespace corvane {
namespace {

constexpr std::string_view kLinePrefix = "Corvane: ";
constexpr std::string_view kOutputPrefix = "  | ";

// Written out by hand: the C runtime's formatted printing would double the
// DLL's size for these few lines.
std::string Hex(std::uint32_t value, int min_digits) {
  std::string digits;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const unsigned digit = (value >> shift) & 0xFu;
    if (digits.empty() && digit == 0 && shift >= 4 * min_digits) continue;
    digits += "0123456789ABCDEF"[digit];
  }
  return "0x" + digits;
}

// The number's last `width` decimal digits, zero-padded.
std::string Padded(int value, int width) {
  std::string digits(static_cast<std::size_t>(width), '0');
  auto rest = static_cast<unsigned>(value < 0 ? 0 : value);
  for (auto at = digits.rbegin(); at != digits.rend(); ++at, rest /= 10) {
    *at = static_cast<char>('0' + rest % 10);
  }
  return digits;
}

std::string Iso8601(const UtcTime& at) {
  return Padded(at.year, 4) + "-" + Padded(at.month, 2) + "-" + Padded(at.day, 2) + "T" +
         Padded(at.hour, 2) + ":" + Padded(at.minute, 2) + ":" + Padded(at.second, 2) + "." +
         Padded(at.millisecond, 3) + "Z";
}

std::string Message(const ErrorMessage& message) {
  return message[0] != '\0' ? std::string(message.data()) : std::string("unknown error");
}

std::string Milliseconds(std::uint32_t elapsed) {
  return " after " + std::to_string(elapsed) + " ms";
}

}  // namespace

std::string CutLongQuotedValues(std::string_view reason) {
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
      cut += value.substr(0, kMaxReportedValueLength);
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
char Shown(char byte) { return IsControlByte(byte) && byte != '\t' ? '?' : byte; }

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

std::string_view CallStatusMeaning(CallStatus status) {
  switch (status) {
    case CallStatus::kDone: return "done";
    case CallStatus::kSettingsRefused: return "settings refused, nothing run";
    case CallStatus::kShellNotStarted: return "network shell could not be started";
    case CallStatus::kInternalFailure: return "internal failure";
    case CallStatus::kChangeFailed: return "the firewall change failed";
  }
  return "unknown status";
}

void CallReport::Lose() noexcept {
  lost_ = true;
  lines_.clear();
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

void CallReport::Call(bool advanced_firewall, const UtcTime& at) noexcept {
  try {
    Add(std::string("call ") + (advanced_firewall ? "advfirewall" : "firewall") + " at " +
        Iso8601(at));
  } catch (...) {
    Lose();
  }
}

namespace {

// A settings value may hold control bytes, a line end among them, which
// would break the report's lines.
std::string ShownSettingsText(std::string_view text) {
  std::string shown = CutLongQuotedValues(text);
  for (char& byte : shown) byte = Shown(byte);
  return shown;
}

}  // namespace

void CallReport::Refused(std::string_view reason) noexcept {
  try {
    Add("refused: " + ShownSettingsText(reason));
  } catch (...) {
    Lose();
  }
}

void CallReport::Warning(std::string_view text) noexcept {
  try {
    Add("warning: " + ShownSettingsText(text));
  } catch (...) {
    Lose();
  }
}

void CallReport::Profiles(const ActiveProfilesReading& reading) noexcept {
  try {
    if (reading.types) {
      const std::string list = ActiveProfileList(*reading.types);
      Add("profiles: " + Hex(*reading.types, 1) + " " + (list.empty() ? "none" : list));
    } else {
      Add(std::string("profiles: ") + (reading.failed_step ? reading.failed_step : "reading") +
          " failed: " + Hex(reading.result, 8) + ": " + Message(reading.message));
    }
  } catch (...) {
    Lose();
  }
}

void CallReport::AddOutput(const CapturedOutput& output) noexcept {
  try {
    for (const std::string& line :
         OutputLines(std::string_view(output.kept.data(), output.kept_size))) {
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
          Message(exit.failure_message));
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
      Add(std::string("exit unreadable: ") +
          (exit.failure.call != nullptr ? exit.failure.call : "wait") + " error " +
          std::to_string(exit.failure.code) + ": " + Message(exit.failure_message) +
          Milliseconds(exit.elapsed_ms));
    }
  } catch (...) {
    Lose();
  }
}

void CallReport::Status(CallStatus status) noexcept {
  try {
    Add("status " + std::to_string(static_cast<std::uint32_t>(status)) + ": " +
        std::string(CallStatusMeaning(status)));
  } catch (...) {
    Lose();
  }
}

}  // namespace corvane
