// Any variables and settings texts through the whole executing call, with
// system calls that record instead of spawning and answer as the input
// chooses: the status is one of 0 to 4 and says what happened to the
// commands (none for 1; the last one not started for 2; the last one a
// failed add, or none when the active profiles were unreadable, for 4);
// every command started is well formed; the variables handed back read back
// as the engine's list; the report, with the variables' bytes as every
// command's output, has one line per event, starts with the call, names
// every command run and ends with the status, and no line holds a control
// byte other than tab (nor DEL, but in a command as started); warning lines
// come straight after the call line, each naming a field or an option, and
// never in a refused call. Both encodings: a UTF-8 call whose variables or
// settings are not well-formed is refused before anything is read, with a
// reason that gives the text and the fault's offset, and hands the variables
// back as they came when they are the faulty text; a UTF-8 call's commands
// are at most 32,766 UTF-16 units long, and every line of its report is
// well-formed UTF-8, values cut in it and netsh's output of any bytes
// included.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi_text.h"
#include "comma_text.h"
#include "command_shape.h"
#include "commands/command_types.h"
#include "fuzz_encoding.h"
#include "run_time_execute.h"
#include "text_encoding.h"

namespace {

struct StartRecord {
  std::string command_line;
  corvane::ProcessExit exit;
};

// Records every start and answers as the input chose.
class RecordingSystem final : public corvane::SystemCalls {
 public:
  RecordingSystem(std::uint8_t outcome_bits, std::optional<std::uint32_t> active_profiles,
                  const std::string& output)
      : outcome_bits_(outcome_bits), active_profiles_(active_profiles), output_(output) {}

  corvane::ProcessExit Start(const std::string& command_line) override {
    // Two bits per start: exit 0, exit 1, unread, not started.
    const unsigned choice = (outcome_bits_ >> (2 * (started.size() % 4))) & 0x3;
    corvane::ProcessExit exit;
    if (choice == 0) exit = {true, 0u};
    if (choice == 1) exit = {true, 1u};
    if (choice == 2) exit = {true, std::nullopt};
    if (exit.started) exit.output.Add(output_.data(), output_.size());
    started.push_back({command_line, exit});
    return exit;
  }

  corvane::ActiveProfilesReading ActiveProfiles() override {
    profiles_read = true;
    return {active_profiles_};
  }

  void Publish(const corvane::CallReport& report) noexcept override { lines = report.Lines(); }

  std::vector<StartRecord> started;
  bool profiles_read = false;
  std::vector<std::string> lines;

 private:
  const std::uint8_t outcome_bits_;
  const std::optional<std::uint32_t> active_profiles_;
  const std::string& output_;
};

// The engine's callback takes no context: the one count lives here.
int progress_calls = 0;

std::int32_t CountProgress(std::int32_t, const char* caption) {
  if (std::strcmp(caption, "Configure Firewall") != 0) __builtin_trap();
  ++progress_calls;
  return 0;
}

// "Corvane: warning: " and a text that starts by naming what it warns of.
bool IsWellFormedWarning(const std::string& line) {
  constexpr std::string_view kPrefix = "Corvane: warning: ";
  if (line.rfind(kPrefix, 0) != 0) return false;
  const std::string_view text = std::string_view(line).substr(kPrefix.size());
  for (const std::string_view start :
       {"Action \"", "RuleName ", "RuleKind \"", "ProgramPath \"", "Port \"", "Protocol \"",
        "Scope \"", "Addresses \"", "Profile \"", "Interface \"", "field ", "Option "}) {
    if (text.rfind(start, 0) == 0 && text.size() > start.size()) return true;
  }
  return false;
}

bool IsAdd(const std::string& command_line) {
  return command_line.rfind("netsh.exe firewall add ", 0) == 0 ||
         command_line.rfind("netsh.exe advfirewall firewall add ", 0) == 0;
}

// The refusal a UTF-8 call gives for a text that is not well-formed, or
// nothing for one that is.
std::optional<std::string> Utf8Refusal(const char* what, const std::string& text) {
  const std::optional<corvane::Utf8Fault> fault = corvane::FindInvalidUtf8(text.c_str());
  if (!fault) return std::nullopt;
  return std::string("Corvane: refused: the ") + what + " are not UTF-8: at byte " +
         std::to_string(fault->offset) + ", " + fault->problem;
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> codes) {
  for (const char* code : codes) {
    if (text == code) return true;
  }
  return false;
}

// domain, private and public in any ASCII case, each at most once.
bool IsProfileWordList(const std::string& text) {
  bool seen[3] = {};
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    std::string word = text.substr(from, comma - from);
    for (char& byte : word) byte = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
    const int index = word == "domain" ? 0 : word == "private" ? 1 : word == "public" ? 2 : -1;
    if (index < 0 || seen[index]) return false;
    seen[index] = true;
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// Settings that ran, or would have: the advanced firewall's take no default
// branch (every code a command uses is a documented one), and the old
// context's hold no option.
bool TakesNoDefault(const corvane::StringList& settings) {
  if (settings.size() < 9) return false;
  if (settings.size() < 10 || settings[9] != "1") {
    for (std::size_t field = 9; field < settings.size(); ++field) {
      if (settings[field].find('=') != std::string::npos) return false;
    }
    return true;
  }
  bool icmp = false;
  for (std::size_t field = 10; field < settings.size(); ++field) {
    const std::string& option = settings[field];
    icmp = icmp || ((option.size() > 5 && (option[0] | 0x20) == 'i' && (option[1] | 0x20) == 'c' &&
                     (option[2] | 0x20) == 'm' && (option[3] | 0x20) == 'p' && option[4] == '='));
  }
  const bool add = settings[0] == "0";
  const bool program = settings[2] == "0";
  if (!IsOneOf(settings[0], {"0", "1"}) || !IsOneOf(settings[2], {"0", "1"})) return false;
  const bool has_protocol = !icmp && (!program || !settings[4].empty() || !settings[5].empty());
  if (has_protocol && !IsOneOf(settings[5], {"0", "1", "2"})) return false;
  if (!add) return true;
  if (!IsOneOf(settings[6], {"0", "1", "2"})) return false;
  if ((settings[6] == "2") == settings[7].empty()) return false;
  return IsOneOf(settings[8], {"0", "1", "2", "3"}) || IsProfileWordList(settings[8]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const corvane::fuzz::Choice choice = corvane::fuzz::ChooseEncoding(data[0]);
  const corvane::TextEncoding encoding = choice.encoding;
  const bool utf8 = encoding == corvane::TextEncoding::kUtf8;
  FuzzedDataProvider input(data + 1, size - 1);
  const std::uint8_t outcome_bits = input.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t profiles = input.ConsumeIntegral<std::uint8_t>();
  const std::optional<std::uint32_t> active_profiles =
      profiles == 0xFF ? std::nullopt : std::optional<std::uint32_t>(profiles & 0x7);
  std::string variables = input.ConsumeRandomLengthString();
  std::string settings = input.ConsumeRemainingBytesAsString();
  // netsh's output is the variables' bytes as they came, faults included: a
  // UTF-8 call runs only well-formed texts, yet its report must make any
  // output well-formed.
  const std::string output = variables;
  if (utf8 && !choice.keep_faults) {
    variables = corvane::fuzz::WellFormed(variables.c_str());
    settings = corvane::fuzz::WellFormed(settings.c_str());
  }
  progress_calls = 0;

  RecordingSystem system(outcome_bits, active_profiles, output);
  const std::vector<StartRecord>& started = system.started;
  std::uint32_t status = 0xFFFFFFFF;
  const std::uint32_t length = corvane::RunTimeExecuteWith(
      system, encoding, variables.c_str(), settings.c_str(), &CountProgress, &status, nullptr);
  if (status > 4 || progress_calls != 2) __builtin_trap();
  for (const StartRecord& start : started) {
    if (!corvane::shape::IsWellFormedCommand(start.command_line)) __builtin_trap();
    const std::size_t length_counted =
        utf8 ? corvane::Utf16Length(start.command_line) : start.command_line.size();
    if (length_counted > corvane::kMaxCommandLength) __builtin_trap();
    if (utf8 && corvane::FindInvalidUtf8(start.command_line)) __builtin_trap();
  }
  // A text that is not UTF-8, the variables first: refused, nothing else in
  // the report but the call line and the status.
  const std::optional<std::string> variables_refusal =
      utf8 ? Utf8Refusal("variables", variables) : std::nullopt;
  const std::optional<std::string> refusal =
      variables_refusal || !utf8 ? variables_refusal : Utf8Refusal("settings", settings);
  if (refusal) {
    if (status != 1 || system.lines.size() != 3 || system.lines[1] != *refusal) __builtin_trap();
  }
  // Every start but the last went on to the next.
  for (std::size_t i = 0; i + 1 < started.size(); ++i) {
    const StartRecord& start = started[i];
    if (!start.exit.started) __builtin_trap();
    if (IsAdd(start.command_line) && start.exit.exit_code != 0u) __builtin_trap();
  }
  const StartRecord* last = started.empty() ? nullptr : &started.back();
  switch (status) {
    case 0:
      if (last == nullptr || !last->exit.started) __builtin_trap();
      if (IsAdd(last->command_line) && last->exit.exit_code != 0u) __builtin_trap();
      break;
    case 1:
    case 3:
      if (last != nullptr) __builtin_trap();
      break;
    case 2:
      if (last == nullptr || last->exit.started) __builtin_trap();
      break;
    case 4:
      if (last == nullptr) {
        const bool unreadable = !active_profiles || *active_profiles == 0;
        if (!system.profiles_read || !unreadable) __builtin_trap();
      } else if (!last->exit.started || !IsAdd(last->command_line) || last->exit.exit_code == 0u) {
        __builtin_trap();
      }
      break;
  }

  const std::vector<std::string>& lines = system.lines;
  if (lines.size() < 2 || lines.front().rfind("Corvane: call ", 0) != 0) __builtin_trap();
  if (lines.back() !=
      "Corvane: status " + std::to_string(status) + ": " +
          std::string(corvane::CallStatusMeaning(static_cast<corvane::CallStatus>(status)))) {
    __builtin_trap();
  }
  std::size_t first_other = 1;
  while (first_other < lines.size() && lines[first_other].rfind("Corvane: warning: ", 0) == 0) {
    if (!IsWellFormedWarning(lines[first_other])) __builtin_trap();
    ++first_other;
  }
  if (status == 1 && first_other != 1) __builtin_trap();
  if ((status == 0 || status == 2 || status == 4) && !refusal &&
      !TakesNoDefault(corvane::ReadCommaText(settings.c_str(), encoding))) {
    __builtin_trap();
  }
  for (std::size_t i = first_other; i < lines.size(); ++i) {
    // A warning anywhere but straight after the call line.
    if (lines[i].rfind("Corvane: warning: ", 0) == 0) __builtin_trap();
  }
  std::size_t runs = 0;
  for (const std::string& line : lines) {
    if (line.rfind("Corvane: ", 0) != 0) __builtin_trap();
    // Control bytes are refused in values and shown as '?' in output, so no
    // line holds one, a command shown as started included; tab is kept.
    if (line.rfind("Corvane: run: ", 0) == 0) ++runs;
    for (const char byte : line) {
      if (corvane::IsControlByte(byte) && byte != '\t') __builtin_trap();
    }
    if (utf8 && corvane::FindInvalidUtf8(line)) __builtin_trap();
  }
  if (runs != started.size()) __builtin_trap();

  std::vector<char> buffer(length + 1, '\x55');
  corvane::RunTimeExecuteWith(system, encoding, nullptr, nullptr, &CountProgress, nullptr,
                              buffer.data());
  if (buffer[length] != '\0' || std::strlen(buffer.data()) != length) __builtin_trap();
  if (variables_refusal) {
    // As it came, not as it would read.
    if (std::string(buffer.data()) != variables.c_str()) __builtin_trap();
  } else if (corvane::ReadCommaText(buffer.data(), encoding) !=
             corvane::ReadCommaText(variables.c_str(), encoding)) {
    __builtin_trap();
  }
  return 0;
}
