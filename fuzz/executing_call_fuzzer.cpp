// Any variables and settings texts through the whole executing call, with
// system calls that record instead of spawning and answer as the input
// chooses: the status is one of 0 to 5 and says what happened to the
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
// included. With Interface 2 no process starts: the changes go to a firewall
// in memory, holding rules the settings may name, whose steps fail as the
// input chooses (the start outcome bits choose them); no rule is ever
// removed by its real name, rules the call does not match are never
// touched, a status 0 leaves exactly the new rules in place of the matched
// ones, status 2 means that opening failed and nothing changed, and after
// any failure of an add the firewall holds every rule it held before or
// all of the call's new ones. Its own calls keep to what they name: an
// existence check changes nothing, a group removal removes only the group's
// rules, a group's switch changes only their Enabled; with fallback=netsh a
// call whose rules cannot be read changes nothing in the firewall and runs
// its commands as Interface 1 would.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_shape.h"
#include "commands/command_types.h"
#include "commands/firewall_api_changes.h"
#include "fuzz_encoding.h"
#include "lists/ansi_text.h"
#include "lists/comma_text.h"
#include "lists/text_encoding.h"
#include "memory_firewall.h"
#include "report/reason_words.h"
#include "report/refusal_words.h"
#include "run_time_execute.h"
#include "settings/group_call.h"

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

  corvane::FirewallOpening OpenFirewall() override {
    opened = true;
    if (firewall == nullptr) {
      return {nullptr, {"CoCreateInstance NetFwPolicy2", 0x80040154, corvane::ErrorKind::kResult}};
    }
    return {firewall->Share()};
  }

  void Publish(const corvane::CallReport& report) noexcept override { lines = report.Lines(); }

  std::vector<StartRecord> started;
  // The firewall an Interface 2 call opens; null: opening fails.
  const corvane::test::MemoryFirewall* firewall = nullptr;
  bool opened = false;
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
         std::to_string(fault->offset) + ", " + corvane::Utf8FaultText(*fault);
}

// Whether the text is the wording with some text in place of each {token}:
// a wildcard match, each token a '*' that backtracks.
bool FitsWording(std::string_view text, std::string_view wording) {
  std::size_t at = 0;
  std::size_t in = 0;
  std::size_t star_in = std::string_view::npos;
  std::size_t star_at = 0;
  while (at < text.size()) {
    if (in < wording.size() && wording[in] == '{') {
      star_in = wording.find('}', in) + 1;
      in = star_in;
      star_at = at;
    } else if (in < wording.size() && wording[in] == text[at]) {
      ++in;
      ++at;
    } else if (star_in != std::string_view::npos) {
      in = star_in;
      at = ++star_at;
    } else {
      return false;
    }
  }
  while (in < wording.size() && wording[in] == '{') in = wording.find('}', in) + 1;
  return in == wording.size();
}

// A refused call's reason is one of the refusals' own wordings.
bool IsAWordedRefusal(const std::string& line) {
  constexpr std::string_view kPrefix = "Corvane: refused: ";
  if (line.rfind(kPrefix, 0) != 0) return false;
  const std::string_view reason = std::string_view(line).substr(kPrefix.size());
  for (const corvane::RefusalWording& wording : corvane::RefusalWordings()) {
    if (FitsWording(reason, wording.text)) return true;
  }
  return false;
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
  if (settings.size() < 10 || (settings[9] != "1" && settings[9] != "2")) {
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
  const bool api_action = settings[9] == "2" && IsOneOf(settings[0], {"2", "3", "4"});
  if ((!IsOneOf(settings[0], {"0", "1"}) && !api_action) || !IsOneOf(settings[2], {"0", "1"})) {
    return false;
  }
  if (settings[9] == "2" && IsOneOf(settings[0], {"3", "4"})) {
    return IsOneOf(settings[8], {"0", "1", "2", "3"}) || IsProfileWordList(settings[8]);
  }
  // A call for a group names no port nor protocol.
  if (settings[9] == "2" && settings[1].empty()) return true;
  const bool has_protocol = !icmp && (!program || !settings[4].empty() || !settings[5].empty());
  if (has_protocol && !IsOneOf(settings[5], {"0", "1", "2"})) return false;
  if (!add) return true;
  if (!IsOneOf(settings[6], {"0", "1", "2"})) return false;
  if ((settings[6] == "2") == settings[7].empty()) return false;
  return IsOneOf(settings[8], {"0", "1", "2", "3"}) || IsProfileWordList(settings[8]);
}

// The rules the firewall in memory starts with: names the settings may give,
// in other cases too, and a name the call's unique names must step around
// (the recording system's call time is all zeros).
std::vector<corvane::FirewallRule> SeedRules() {
  std::vector<corvane::FirewallRule> rules(8);
  rules[0].name = "Web";
  rules[0].protocol = corvane::RuleProtocol::kTcp;
  rules[0].local_ports = "80";
  rules[1].name = "web";
  rules[1].protocol = corvane::RuleProtocol::kUdp;
  rules[1].local_ports = "80";
  rules[2].name = "Acme Server";
  rules[2].application_name = "C:\\Acme\\server.exe";
  rules[3].name = "ACME SERVER";
  rules[3].application_name = "C:\\Other\\server.exe";
  rules[4].name = "DNS";
  rules[4].protocol = corvane::RuleProtocol::kTcp;
  rules[4].local_ports = "53";
  rules[5].name = "DNS";
  rules[5].protocol = corvane::RuleProtocol::kUdp;
  rules[5].local_ports = "53";
  rules[5].direction = corvane::RuleDirection::kOut;
  rules[6].name = "Ping";
  rules[6].protocol = corvane::RuleProtocol::kIcmpV4;
  rules[6].icmp_types_and_codes = "8:*";
  rules[7].name = "Corvane replacing 0000-00-00T00:00:00.000Z 1";
  // Groups for the calls that name one: Acme's, and Windows' own, off.
  rules[2].grouping = "Acme";
  rules[4].grouping = "acme";
  rules[6].grouping = "@FirewallAPI.dll,-28502";
  rules[6].profiles = 2;
  rules[6].enabled = false;
  return rules;
}

// Three bits choose a step to fail: none, or one of the six, or (6)
// opening the firewall.
const char* StepNamed(unsigned bits) {
  static const char* const kSteps[] = {nullptr, "ReadRules",      "RenameStored",
                                       "Add",   "RenameNamed",    "Remove",
                                       nullptr, "EnableRuleGroup"};
  return kSteps[bits & 0x7];
}

bool HeldAsBefore(const std::vector<corvane::FirewallRule>& held,
                  const std::vector<corvane::FirewallRule>& wanted, bool by_unique_name) {
  std::vector<bool> used(held.size(), false);
  for (const corvane::FirewallRule& rule : wanted) {
    bool found = false;
    for (std::size_t i = 0; i < held.size() && !found; ++i) {
      corvane::FirewallRule renamed = held[i];
      if (by_unique_name && renamed.name.rfind("Corvane ", 0) == 0) renamed.name = rule.name;
      if (used[i] || renamed != rule) continue;
      used[i] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

bool Matched(const corvane::FirewallRule& rule,
             const std::vector<corvane::FirewallApiChange>& changes,
             corvane::TextEncoding encoding) {
  corvane::StoredRule stored;
  stored.name = rule.name;
  stored.direction = rule.direction;
  stored.application_name = rule.application_name;
  stored.protocol = rule.protocol.value_or(corvane::RuleProtocol::kAny);
  stored.local_ports = rule.local_ports.empty() ? "*" : rule.local_ports;
  stored.icmp_types_and_codes = rule.icmp_types_and_codes;
  for (const corvane::FirewallApiChange& change : changes) {
    if (corvane::MatchesRule(change.match, stored, encoding)) return true;
  }
  return false;
}

// The changes of accepted Interface 2 settings, as the call makes them.
std::vector<corvane::FirewallApiChange> ApiChanges(const corvane::StringList& settings,
                                                   const std::string& variables,
                                                   std::string_view profiles,
                                                   corvane::TextEncoding encoding) {
  const corvane::StringList list = corvane::ReadCommaText(variables.c_str(), encoding);
  const corvane::VariableIndex index(list, encoding);
  const corvane::CheckedFields fields = corvane::ExpandAndCheckFields(settings, index);
  if (fields.refusal) __builtin_trap();
  return corvane::FirewallApiChanges(settings, fields, profiles);
}

// The group of accepted settings, as expanded and checked.
std::string GroupOf(const corvane::StringList& settings, const std::string& variables,
                    corvane::TextEncoding encoding) {
  const corvane::StringList list = corvane::ReadCommaText(variables.c_str(), encoding);
  const corvane::VariableIndex index(list, encoding);
  const corvane::CheckedFields fields = corvane::ExpandAndCheckFields(settings, index);
  if (fields.refusal) __builtin_trap();
  return fields.Option(corvane::OptionKey::kGroup);
}

bool InGroup(const corvane::FirewallRule& rule, const std::string& group,
             corvane::TextEncoding encoding) {
  corvane::StoredRule stored;
  stored.grouping = rule.grouping;
  return corvane::InGroup(group, stored, encoding);
}

// What a call of Interface 2's own did: an existence check nothing, a
// group's switch only the group's rules' Enabled, a group removal only the
// group's rules.
void CheckGroupCall(std::uint32_t status, const std::vector<corvane::FirewallRule>& after,
                    const std::vector<corvane::FirewallRule>& before,
                    const corvane::StringList& settings, const std::string& variables,
                    corvane::TextEncoding encoding) {
  const std::string& action = settings[0];
  if (action == "2") {
    if (after != before || (status != 0 && status != 4 && status != 5)) __builtin_trap();
    return;
  }
  const std::string group = GroupOf(settings, variables, encoding);
  if (action == "3" || action == "4") {
    if (after.size() != before.size() || (status != 0 && status != 4 && status != 5)) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
      corvane::FirewallRule switched = before[i];
      if (InGroup(before[i], group, encoding)) switched.enabled = after[i].enabled;
      if (after[i] != switched) __builtin_trap();
      if (status == 5 && after[i] != before[i]) __builtin_trap();
    }
    return;
  }
  std::vector<corvane::FirewallRule> others;
  for (const corvane::FirewallRule& rule : before) {
    if (!InGroup(rule, group, encoding)) others.push_back(rule);
  }
  if (!HeldAsBefore(after, others, false)) __builtin_trap();
  if (status == 0 && after.size() != others.size()) __builtin_trap();
}

// What an Interface 2 call did to the firewall, against what it may do.
void CheckFirewall(const RecordingSystem& system, std::uint32_t status,
                   const corvane::test::MemoryFirewall& firewall,
                   const std::vector<corvane::FirewallRule>& before,
                   const corvane::StringList& settings, const std::string& variables,
                   std::string_view profiles, corvane::TextEncoding encoding, bool fell_back) {
  const std::vector<corvane::FirewallRule> after = firewall.Rules();
  if (fell_back) {
    // Before any change: the firewall as it was, netsh's commands run.
    if (after != before) __builtin_trap();
    for (const std::string& call : firewall.Calls()) {
      if (call != "ReadRules") __builtin_trap();
    }
    return;
  }
  if (!system.started.empty()) __builtin_trap();
  for (const std::string& call : firewall.Calls()) {
    if (call.rfind("Remove ", 0) == 0 && call.rfind("Remove Corvane ", 0) != 0) __builtin_trap();
  }
  if (status == 1 || status == 3) {
    if (system.opened && status == 1) __builtin_trap();
    if (after != before) __builtin_trap();
    return;
  }
  if (status == 2) {
    if (system.firewall != nullptr || after != before) __builtin_trap();
    return;
  }
  if (!system.opened) {
    // Only unreadable active profiles end a call before the firewall opens.
    if (status != 4 || !system.profiles_read || after != before) __builtin_trap();
    return;
  }
  const bool for_group = corvane::IsGroupCall(settings);
  if (for_group || settings[0] == "2") {
    CheckGroupCall(status, after, before, settings, variables, encoding);
    if (!for_group) {
      // An existence check counts a delete's matches; nothing changes.
      ApiChanges(settings, variables, profiles, encoding);
    }
    return;
  }
  if (status == 5) __builtin_trap();
  const std::vector<corvane::FirewallApiChange> changes =
      ApiChanges(settings, variables, profiles, encoding);
  const bool add = settings[0] == "0";
  std::vector<corvane::FirewallRule> unmatched;
  for (const corvane::FirewallRule& rule : before) {
    if (!Matched(rule, changes, encoding)) unmatched.push_back(rule);
  }
  if (!HeldAsBefore(after, unmatched, false)) __builtin_trap();
  if (status == 0) {
    if (after.size() != unmatched.size() + (add ? changes.size() : 0)) __builtin_trap();
    return;
  }
  if (status != 4 || !add) return;
  std::size_t new_rules = 0;
  for (const corvane::FirewallApiChange& change : changes) {
    new_rules += static_cast<std::size_t>(std::count(after.begin(), after.end(), *change.rule));
  }
  if (new_rules < changes.size() && !HeldAsBefore(after, before, true)) __builtin_trap();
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
  // With Interface 2 no process starts, so the outcome bits choose the
  // firewall's failing steps instead, and the profiles byte's fourth and
  // fifth bits its policy state.
  const std::vector<corvane::FirewallRule> before = SeedRules();
  corvane::test::MemoryFirewall firewall(before);
  const int nth = 1 + ((outcome_bits >> 3) & 0x3);
  if (const char* step = StepNamed(outcome_bits)) firewall.FailStep(step, nth);
  if (const char* step = StepNamed(outcome_bits >> 5)) firewall.FailStep(step, 1 + (nth & 1));
  const unsigned policy = (profiles >> 3) & 0x3;
  firewall.SetPolicyState(policy == 3 ? std::nullopt : std::optional<std::int32_t>(policy));
  if ((outcome_bits & 0x7) != 6) system.firewall = &firewall;
  const std::vector<StartRecord>& started = system.started;
  std::uint32_t status = 0xFFFFFFFF;
  const std::uint32_t length = corvane::RunTimeExecuteWith(
      system, encoding, variables.c_str(), settings.c_str(), &CountProgress, &status, nullptr);
  if (status > 5 || progress_calls != 2) __builtin_trap();
  const corvane::StringList settings_list = corvane::ReadCommaText(settings.c_str(), encoding);
  const bool api_settings = settings_list.size() > 9 && settings_list[9] == "2";
  if (!api_settings && system.opened) __builtin_trap();
  bool fell_back = false;
  for (const std::string& line : system.lines) {
    fell_back = fell_back ||
                line == "Corvane: api: the firewall cannot list its rules: falling back to netsh" ||
                line == "Corvane: api: the firewall's API cannot be reached: falling back to netsh";
  }
  if (fell_back && !api_settings) __builtin_trap();
  // After a fall back the call is netsh's.
  const bool api = api_settings && !fell_back;
  if (status == 5 && !api) __builtin_trap();
  if (api_settings &&
      !(utf8 && (corvane::FindInvalidUtf8(variables) || corvane::FindInvalidUtf8(settings)))) {
    // The profiles the call read, for Profile 0.
    const std::string read =
        active_profiles ? corvane::ActiveProfileList(*active_profiles) : std::string();
    CheckFirewall(system, status, firewall, before, settings_list, variables, read, encoding,
                  fell_back);
  }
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
    if (status != 1 || system.lines.size() != 4 || system.lines[1] != *refusal) __builtin_trap();
  }
  // Every start but the last went on to the next.
  for (std::size_t i = 0; i + 1 < started.size(); ++i) {
    const StartRecord& start = started[i];
    if (!start.exit.started) __builtin_trap();
    if (IsAdd(start.command_line) && start.exit.exit_code != 0u) __builtin_trap();
  }
  const StartRecord* last = started.empty() ? nullptr : &started.back();
  // Interface 2's statuses are its firewall's, checked above.
  switch (api ? 1u : status) {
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
  if (lines.size() < 3 || lines.front().rfind("Corvane: call ", 0) != 0) __builtin_trap();
  const std::string meaning(
      corvane::CallStatusMeaning(static_cast<corvane::CallStatus>(status), api));
  // The status line, which may go on to say what a stopped service means,
  // then the reason, one of the table's words, which 0, 1 and 3 fix.
  const std::string status_line = "Corvane: status " + std::to_string(status) + ": " + meaning;
  const std::string& said = lines[lines.size() - 2];
  if (said != status_line && said.rfind(status_line + ": the firewall service, ", 0) != 0) {
    __builtin_trap();
  }
  const std::string reason = lines.back().rfind("Corvane: reason: ", 0) == 0
                                 ? lines.back().substr(std::string("Corvane: reason: ").size())
                                 : std::string();
  const auto reasons = corvane::ReasonWordings();
  if (std::none_of(reasons.begin(), reasons.end(),
                   [&](const corvane::ReasonWording& row) { return row.word == reason; })) {
    __builtin_trap();
  }
  const char* const fixed[] = {"done", "refused", nullptr, "internal"};
  if (status < 4 && fixed[status] != nullptr && reason != fixed[status]) __builtin_trap();
  std::size_t first_other = 1;
  while (first_other < lines.size() && lines[first_other].rfind("Corvane: warning: ", 0) == 0) {
    if (!IsWellFormedWarning(lines[first_other])) __builtin_trap();
    ++first_other;
  }
  if (status == 1 && first_other != 1) __builtin_trap();
  // The refusal comes straight before the status line.
  if (status == 1 && !IsAWordedRefusal(lines[lines.size() - 3])) __builtin_trap();
  if ((status == 0 || status == 2 || status == 4 || status == 5) && !refusal &&
      !TakesNoDefault(corvane::ReadCommaText(settings.c_str(), encoding))) {
    __builtin_trap();
  }
  for (std::size_t i = first_other; i < lines.size(); ++i) {
    // A warning anywhere but straight after the call line, or, with
    // Interface 2, after the adds: the firewall's policy state.
    if (lines[i].rfind("Corvane: warning: ", 0) == 0 &&
        (!api || (lines[i].find("takes no effect on the active profiles") == std::string::npos &&
                  lines[i].find("no rule matched, so none was removed") == std::string::npos))) {
      __builtin_trap();
    }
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
