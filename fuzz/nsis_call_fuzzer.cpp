// The NSIS plug-in's path with any stack: the switch reader, the settings
// it builds and the executing call, with a system that records its starts.
// The input's first byte picks the encoding (fuzz_encoding.h); its second
// holds flags: bit 0 pushes "/END" after the items, bits 1 to 3 choose the
// call (0 Corvane::Add, 1 Remove, 2 Exists, 3 EnableGroup, 4 DisableGroup,
// others Add), bit 4 makes the firewall in memory unable to list its rules.
// The rest are the stack's items, top first: zero-separated
// bytes for an ANSI or a well-formed UTF-8 call, or UTF-16LE units separated
// by a zero unit for a UTF-8 call that keeps faults (a Unicode installer's
// strings, unpaired surrogates included). Checks: the reader takes the
// call's items through its /END or none at all; a call mistake or a refusal
// runs nothing; an accepted add runs commands whose name= and program= are
// the switches' values exactly, and the remove with the same switches runs
// the add's deletes, in order, and nothing else. Through the firewall's API
// (/VIA api, and the calls that go through it alone) nothing starts and the
// status is 0 or 5 (or 4 when the rules cannot be listed); /VIA auto whose
// rules cannot be listed runs what /VIA netsh would, byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_encoding.h"
#include "memory_firewall.h"
#include "nsis/nsis_item.h"
#include "nsis/rule_settings.h"
#include "nsis/switch_list.h"
#include "run_time_execute.h"
#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"

namespace {

using corvane::nsis::NsisItem;
using corvane::nsis::RuleAction;
using corvane::nsis::Switch;
using corvane::nsis::SwitchList;

// Every command exits 0, every profile is active; the starts are kept.
class RecordingSystem final : public corvane::SystemCalls {
 public:
  corvane::ProcessExit Start(const std::string& command_line) override {
    started.push_back(command_line);
    return {true, 0u};
  }
  corvane::ActiveProfilesReading ActiveProfiles() override { return {0x7u}; }
  // A few rules, one of a group; unable to list them when asked.
  corvane::FirewallOpening OpenFirewall() override {
    std::vector<corvane::FirewallRule> rules(3);
    rules[0].name = "a";
    rules[0].grouping = "g";
    rules[1].name = "b";
    rules[1].grouping = "@FirewallAPI.dll,-28502";
    rules[2].name = "c";
    corvane::test::MemoryFirewall firewall(rules);
    if (unlisted) firewall.FailStep("ReadRules", 1, 0x80004001);
    return {firewall.Share(), {}};
  }

  bool unlisted = false;
  std::vector<std::string> started;
};

std::int32_t IgnoreProgress(std::int32_t, const char*) { return 0; }

std::vector<NsisItem> ReadItems(const std::uint8_t* data, std::size_t size,
                                const corvane::fuzz::Choice& choice) {
  std::vector<NsisItem> items;
  if (choice.keep_faults) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (unit == 0) {
        items.push_back(corvane::nsis::ItemFromUtf16(units));
        units.clear();
      } else {
        units += unit;
      }
    }
    if (!units.empty()) items.push_back(corvane::nsis::ItemFromUtf16(units));
    return items;
  }
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      text += static_cast<char>(data[i]);
      continue;
    }
    items.push_back({text, std::nullopt});
    text.clear();
  }
  if (!text.empty()) items.push_back({text, std::nullopt});
  if (choice.encoding == corvane::TextEncoding::kUtf8) {
    for (NsisItem& item : items) item.text = corvane::fuzz::WellFormed(item.text);
  }
  return items;
}

struct Run {
  std::uint32_t status = 0xFFFFFFFF;
  std::vector<std::string> started;
};

Run Execute(const corvane::StringList& fields, corvane::TextEncoding encoding,
            bool unlisted = false) {
  RecordingSystem system;
  system.unlisted = unlisted;
  Run run;
  run.status = static_cast<std::uint32_t>(corvane::RunTimeExecuteFields(
      system, corvane::NsisWords(), encoding, fields, &IgnoreProgress));
  run.started = std::move(system.started);
  return run;
}

// The value of `key="` in the command, up to the closing quote (values
// that reach a command hold none); nothing when the command has no such
// clause. Clauses are read outside quoted values only: a name may hold
// ` program="` itself.
std::optional<std::string> QuotedClause(const std::string& command, std::string_view key) {
  const std::string clause = " " + std::string(key) + "=\"";
  for (std::size_t at = 0; at < command.size(); ++at) {
    if (command.compare(at, clause.size(), clause) == 0) {
      const std::size_t from = at + clause.size();
      const std::size_t close = command.find('"', from);
      if (close == std::string::npos) __builtin_trap();
      return command.substr(from, close - from);
    }
    if (command[at] == '"') {
      at = command.find('"', at + 1);
      if (at == std::string::npos) __builtin_trap();
    }
  }
  return std::nullopt;
}

bool IsDelete(const std::string& command) {
  return command.rfind("netsh.exe advfirewall firewall delete rule ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const corvane::fuzz::Choice choice = corvane::fuzz::ChooseEncoding(data[0]);
  const bool end = (data[1] & 1) != 0;
  constexpr RuleAction kActions[] = {
      RuleAction::kAdd,          RuleAction::kRemove, RuleAction::kExists, RuleAction::kEnableGroup,
      RuleAction::kDisableGroup, RuleAction::kAdd,    RuleAction::kAdd,    RuleAction::kAdd};
  const RuleAction action = kActions[(data[1] >> 1) & 0x7];
  const bool unlisted = (data[1] & 0x10) != 0;
  std::vector<NsisItem> items = ReadItems(data + 2, size - 2, choice);
  const std::size_t call_items = items.size() + (end ? 1 : 0);
  if (end) items.push_back({"/END", std::nullopt});
  // What the script pushed before the call: never the call's.
  items.push_back({"sentinel", std::nullopt});
  const corvane::nsis::StackItems reader = [&items](std::size_t depth) -> const NsisItem* {
    return depth < items.size() ? &items[depth] : nullptr;
  };

  const SwitchList switches = corvane::nsis::ReadSwitchList(reader);
  if (switches.item_count > call_items) __builtin_trap();
  if (switches.item_count == 0) {
    if (!switches.mistake) __builtin_trap();
  } else if (!corvane::EqualsIgnoringAsciiCase(items[switches.item_count - 1].text, "/END")) {
    __builtin_trap();
  }
  // A mistake in the call's form: the plug-in builds and runs nothing.
  if (switches.mistake) return 0;

  const corvane::nsis::RuleSettings built =
      corvane::nsis::BuildRuleSettings(action, switches, choice.encoding);
  if (built.mistake.has_value() != built.fields.empty()) __builtin_trap();
  if (built.mistake) return 0;
  const Run run = Execute(built.fields, choice.encoding, unlisted);
  if (run.status > 5) __builtin_trap();
  const bool auto_via = corvane::EqualsIgnoringAsciiCase(
      switches.Value(Switch::kVia) ? switches.Value(Switch::kVia)->text : "", "auto");
  const bool api_alone = action != RuleAction::kAdd && action != RuleAction::kRemove;
  const bool api = api_alone || built.fields[corvane::kInterface] == "2";
  if (api && !(auto_via && unlisted)) {
    if (!run.started.empty()) __builtin_trap();
    if (run.status == 1) return 0;
    if (unlisted ? run.status != 4 : run.status != 0 && run.status != 5) __builtin_trap();
    return 0;
  }
  if (auto_via) {
    // The fall back: what /VIA netsh runs, byte for byte.
    corvane::StringList netsh = built.fields;
    netsh[corvane::kInterface] = "1";
    netsh.erase(netsh.begin() + corvane::kInterface + 1);
    if (Execute(netsh, choice.encoding).started != run.started) __builtin_trap();
    return 0;
  }
  if (run.status != 0 && run.status != 1) __builtin_trap();  // every start exits 0
  if (run.status == 1) {
    if (!run.started.empty()) __builtin_trap();
    return 0;
  }
  if (run.started.empty()) __builtin_trap();

  const std::optional<NsisItem>& program = switches.Value(Switch::kProgram);
  for (const std::string& command : run.started) {
    if (QuotedClause(command, "name") != switches.Value(Switch::kName)->text) __builtin_trap();
    const std::optional<std::string> path = QuotedClause(command, "program");
    if (program ? path != program->text : path.has_value()) __builtin_trap();
  }
  if (action == RuleAction::kRemove) {
    for (const std::string& command : run.started) {
      if (!IsDelete(command)) __builtin_trap();
    }
    return 0;
  }
  // The uninstaller's line, the same switches: the add's deletes alone.
  const corvane::nsis::RuleSettings removal =
      corvane::nsis::BuildRuleSettings(RuleAction::kRemove, switches, choice.encoding);
  if (removal.mistake) __builtin_trap();
  const Run removed = Execute(removal.fields, choice.encoding);
  std::vector<std::string> deletes;
  for (const std::string& command : run.started) {
    if (IsDelete(command)) deletes.push_back(command);
  }
  if (deletes.size() * 2 != run.started.size()) __builtin_trap();
  if (removed.status != 0 || removed.started != deletes) __builtin_trap();
  return 0;
}
