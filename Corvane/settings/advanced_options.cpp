#include "settings/advanced_options.h"

#include <array>
#include <utility>

#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"
#include "settings/group_call.h"
#include "settings/option_keywords.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

std::optional<OptionKey> KeyNamed(std::string_view key) {
  for (const OptionRow& option : Options()) {
    if (EqualsIgnoringAsciiCase(key, option.name)) return option.key;
  }
  return std::nullopt;
}

// A refusal of the option's field as a whole.
Refusal OptionFieldRefusal(RefusalKind kind, const OptionRecord& record,
                           const StringList& settings) {
  return FieldRefusal(kind, record.field, settings[record.field]);
}

// dir and icmp shape every command, deletes included; the others only the
// adds, so a delete checks their keys alone.
bool CheckedOnDeletes(OptionKey key) { return Option(key).shapes_deletes; }

// The record's own key and value: known, given once, a value it takes.
std::optional<Refusal> OwnProblem(const OptionRecord& record, const StringList& settings,
                                  bool seen) {
  if (!record.key) {
    Refusal unknown = OptionFieldRefusal(RefusalKind::kUnknownOption, record, settings);
    // The keys it lists are those this Interface knows.
    if (UsesFirewallApi(settings)) unknown.note = "api";
    return unknown;
  }
  const OptionKey key = *record.key;
  std::optional<Refusal> refusal;
  if (seen) {
    refusal = OptionFieldRefusal(RefusalKind::kOptionGivenTwice, record, settings);
  } else if (OptionIsExpanded(key) || (!IsAdd(settings) && !CheckedOnDeletes(key))) {
    return std::nullopt;
  } else if (KeywordOptionValue(key, record.value)) {
    return std::nullopt;
  } else {
    refusal = OptionFieldRefusal(RefusalKind::kOptionValueNotTaken, record, settings);
  }
  refusal->option = key;
  return refusal;
}

bool GivenAs(const std::vector<OptionRecord>& records, OptionKey key, std::string_view lower) {
  const OptionRecord* record = FindOption(records, key);
  return record != nullptr && !record->problem && EqualsIgnoringAsciiCase(record->value, lower);
}

// What the record asks for beside the other fields and options.
std::optional<Refusal> CombinedProblem(const OptionRecord& record, const StringList& settings,
                                       const std::vector<OptionRecord>& records) {
  const auto refused = [&](RefusalKind kind) {
    return std::optional<Refusal>(OptionFieldRefusal(kind, record, settings));
  };
  if (const std::optional<RefusalKind> need = FirewallApiNeed(*record.key);
      need && !UsesFirewallApi(settings)) {
    return refused(*need);
  }
  if (*record.key == OptionKey::kFallback) {
    // netsh can neither set a group nor find one, and only adds and deletes.
    if (FindOption(records, OptionKey::kGroup) != nullptr || IsGroupCall(settings)) {
      return refused(RefusalKind::kFallbackWithGroup);
    }
    if (settings[kAction] != action_code::kAdd && settings[kAction] != action_code::kDelete) {
      Refusal refusal = OptionFieldRefusal(RefusalKind::kFallbackNotForAction, record, settings);
      refusal.part = settings[kAction];
      return refusal;
    }
  }
  if (IsGroupCall(settings) && *record.key != OptionKey::kGroup) {
    return refused(RefusalKind::kOptionNotForGroup);
  }
  if (*record.key == OptionKey::kEdge && IsAdd(settings)) {
    if (GivenAs(records, OptionKey::kDir, dir_word::kOut))
      return refused(RefusalKind::kEdgeOnOutbound);
    const bool defers = EqualsIgnoringAsciiCase(record.value, edge_word::kDeferApp) ||
                        EqualsIgnoringAsciiCase(record.value, edge_word::kDeferUser);
    // Deferring is the program's own decision, on whatever ports it listens.
    if (defers && (!IsProgramException(settings) || !settings[kPort].empty() ||
                   FindOption(records, OptionKey::kRemotePort) != nullptr)) {
      return refused(RefusalKind::kEdgeDefersWithoutProgram);
    }
  }
  if (*record.key == OptionKey::kIcmp) {
    // An ICMP rule is one rule with no ports, not a rule per protocol.
    if (IsProgramException(settings)) return refused(RefusalKind::kIcmpOnProgram);
    if (!settings[kPort].empty()) return refused(RefusalKind::kIcmpWithPort);
    if (!settings[kProtocol].empty()) return refused(RefusalKind::kIcmpWithProtocol);
    if (IsAdd(settings) && FindOption(records, OptionKey::kRemotePort) != nullptr) {
      return refused(RefusalKind::kIcmpWithRemotePort);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view OptionKeyName(OptionKey key) { return Option(key).name; }

bool OptionIsExpanded(OptionKey key) { return Option(key).expanded; }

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
    if (!record.problem) record.problem = CombinedProblem(record, settings, records);
  }
  return records;
}

const OptionRecord* FindOption(const std::vector<OptionRecord>& records, OptionKey key) {
  for (const OptionRecord& record : records) {
    if (record.key == key) return &record;
  }
  return nullptr;
}

std::optional<Refusal> FirstOptionProblem(const std::vector<OptionRecord>& records) {
  for (const OptionRecord& record : records) {
    if (record.problem) return record.problem;
  }
  return std::nullopt;
}

std::string KnownOptionKeys(bool through_api) {
  std::string keys;
  for (const OptionRow& option : Options()) {
    if (!through_api && OptionNeedsFirewallApi(option.key)) continue;
    if (!keys.empty()) keys += ", ";
    keys += option.name;
    keys += '=';
  }
  return keys;
}

}  // namespace corvane
