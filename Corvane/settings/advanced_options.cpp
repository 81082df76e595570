#include "settings/advanced_options.h"

#include <array>
#include <utility>

#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"
#include "settings/option_keywords.h"

namespace corvane {
namespace {

constexpr std::array<std::string_view, kOptionKeyCount> kKeyNames = {
    "dir",  "description", "service",       "remoteport", "action",
    "edge", "localip",     "interfacetype", "enable",     "icmp"};

std::optional<OptionKey> KeyNamed(std::string_view key) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (EqualsIgnoringAsciiCase(key, kKeyNames[i])) return static_cast<OptionKey>(i);
  }
  return std::nullopt;
}

std::string KnownKeys() {
  std::string keys;
  for (const std::string_view name : kKeyNames) {
    if (!keys.empty()) keys += ", ";
    keys += name;
    keys += '=';
  }
  return keys;
}

std::string FieldText(const OptionRecord& record, const StringList& settings) {
  return "field " + std::to_string(record.field) + " \"" + settings[record.field] + "\"";
}

// dir and icmp shape every command, deletes included; the others only the
// adds, so a delete checks their keys alone.
bool CheckedOnDeletes(OptionKey key) { return key == OptionKey::kDir || key == OptionKey::kIcmp; }

// The record's own key and value: known, given once, a value it takes.
std::string OwnProblem(const OptionRecord& record, const StringList& settings, bool seen) {
  if (!record.key) {
    return FieldText(record, settings) + " is not an option Corvane knows (" + KnownKeys() + ")";
  }
  const OptionKey key = *record.key;
  if (seen)
    return FieldText(record, settings) + " gives " + std::string(OptionKeyName(key)) +
           " a second time";
  if (OptionIsExpanded(key) || (!IsAdd(settings) && !CheckedOnDeletes(key))) return {};
  if (KeywordOptionValue(key, record.value)) return {};
  return FieldText(record, settings) + ": " + std::string(OptionKeyName(key)) + " takes " +
         std::string(KeywordOptionChoices(key));
}

bool GivenAs(const std::vector<OptionRecord>& records, OptionKey key, std::string_view lower) {
  const OptionRecord* record = FindOption(records, key);
  return record != nullptr && record->problem.empty() &&
         EqualsIgnoringAsciiCase(record->value, lower);
}

// What the record asks for beside the other fields and options.
std::string CombinedProblem(const OptionRecord& record, const StringList& settings,
                            const std::vector<OptionRecord>& records) {
  const std::string text = FieldText(record, settings);
  if (*record.key == OptionKey::kEdge && IsAdd(settings)) {
    if (GivenAs(records, OptionKey::kDir, "out")) {
      return text + ": edge traversal is for inbound rules; netsh takes none with dir=out";
    }
    const bool defers = EqualsIgnoringAsciiCase(record.value, "deferapp") ||
                        EqualsIgnoringAsciiCase(record.value, "deferuser");
    // Deferring is the program's own decision, on whatever ports it listens.
    if (defers && (!IsProgramException(settings) || !settings[kPort].empty() ||
                   FindOption(records, OptionKey::kRemotePort) != nullptr)) {
      return text +
             ": the firewall defers to the program, so the rule needs a program exception"
             " (RuleKind 0) and no ports";
    }
  }
  if (*record.key == OptionKey::kIcmp) {
    // An ICMP rule is one rule with no ports, not a rule per protocol.
    if (IsProgramException(settings)) {
      return text + ": icmp is for port exceptions; RuleKind makes this a program exception";
    }
    if (!settings[kPort].empty()) {
      return text + ": an ICMP rule has no ports, so Port must be empty";
    }
    if (!settings[kProtocol].empty()) {
      return text +
             ": icmp gives the protocol, so Protocol must be empty (one rule, not one per"
             " protocol)";
    }
    if (IsAdd(settings) && FindOption(records, OptionKey::kRemotePort) != nullptr) {
      return text + ": an ICMP rule has no ports, so remoteport must be absent";
    }
  }
  return {};
}

}  // namespace

std::string_view OptionKeyName(OptionKey key) { return kKeyNames[static_cast<std::size_t>(key)]; }

bool OptionIsExpanded(OptionKey key) {
  return key == OptionKey::kDescription || key == OptionKey::kService ||
         key == OptionKey::kRemotePort || key == OptionKey::kLocalIp;
}

std::vector<OptionRecord> ReadAdvancedOptions(const StringList& settings) {
  std::vector<OptionRecord> records;
  if (!UsesAdvancedFirewall(settings)) return records;
  bool seen[kOptionKeyCount] = {};
  for (std::size_t field = kKnownFieldCount; field < settings.size(); ++field) {
    const std::string& text = settings[field];
    if (text.empty()) continue;  // a placeholder, or a trailing comma
    OptionRecord record;
    record.field = field;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) {
      record.key = KeyNamed(std::string_view(text).substr(0, equals));
      record.value = text.substr(equals + 1);
    }
    const std::size_t index = record.key ? static_cast<std::size_t>(*record.key) : 0;
    record.problem = OwnProblem(record, settings, record.key && seen[index]);
    if (record.key) seen[index] = true;
    records.push_back(std::move(record));
  }
  // Once every record has been read, as a later dir may rule out an edge.
  for (OptionRecord& record : records) {
    if (record.problem.empty()) record.problem = CombinedProblem(record, settings, records);
  }
  return records;
}

const OptionRecord* FindOption(const std::vector<OptionRecord>& records, OptionKey key) {
  for (const OptionRecord& record : records) {
    if (record.key == key) return &record;
  }
  return nullptr;
}

std::string FirstOptionProblem(const std::vector<OptionRecord>& records) {
  for (const OptionRecord& record : records) {
    if (!record.problem.empty()) return record.problem;
  }
  return {};
}

}  // namespace corvane
