#include "nsis/rule_settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/nsis_words.h"
#include "settings/address_forms.h"
#include "settings/ascii_case.h"
#include "settings/profile_list.h"
#include "settings/setting_codes.h"
#include "settings/setting_table.h"

namespace corvane::nsis {
namespace {

// A word of a switch and the field text it becomes.
struct Word {
  std::string_view word;
  std::string_view field;
};

// "tcp, udp or both".
std::string WordList(std::span<const std::string_view> words) {
  std::string list;
  std::size_t left = words.size();
  for (const std::string_view word : words) {
    list += word;
    --left;
    list += left > 1 ? ", " : left == 1 ? " or " : "";
  }
  return list;
}

// Each backslash twice, so that folding every two into one gives the value
// back; a double-byte character's trail byte is no backslash.
std::string Unfolded(const std::string& value, TextEncoding encoding) {
  std::string unfolded;
  for (std::size_t offset = 0; offset < value.size();) {
    const std::size_t next = NextChar(encoding, value.c_str(), offset);
    if (value[offset] == '\\') unfolded += '\\';
    unfolded.append(value, offset, next - offset);
    offset = next;
  }
  return unfolded;
}

// A program path's leading run of one or two backslashes as it is (the
// folding keeps a network path's two), the rest unfolded.
std::string UnfoldedPath(const std::string& path, TextEncoding encoding) {
  const std::size_t run = std::min(path.find_first_not_of('\\'), path.size());
  return path.substr(0, run) + Unfolded(path.substr(run), encoding);
}

class Builder {
 public:
  explicit Builder(const SwitchList& switches) : switches_(switches) {}

  const std::optional<NsisItem>& Value(Switch which) const { return switches_.Value(which); }
  bool Has(Switch which) const { return Value(which).has_value(); }
  std::string Text(Switch which) const { return Has(which) ? Value(which)->text : std::string(); }

  // The record of the call's first mistake, or null after the first.
  CallMistake* Note(CallMistakeKind kind, std::string_view switch_word = {},
                    std::string_view value = {}) {
    return NoteMistake(mistake_, kind, switch_word, value);
  }
  const std::optional<CallMistake>& Mistake() const { return mistake_; }

  // The field for a switch's word, or a mistake naming the words it takes.
  std::string WordField(Switch which, std::span<const Word> words) {
    const std::string text = Text(which);
    std::vector<std::string_view> names;
    for (const Word& word : words) {
      if (EqualsIgnoringAsciiCase(text, word.word)) return std::string(word.field);
      names.push_back(word.word);
    }
    NoteNotOneOf(which, names);
    return {};
  }

  // An option's word in lower case, as the settings' table lists its words,
  // or a mistake naming them.
  std::string OptionWord(Switch which, std::span<const std::string_view> words) {
    const std::string text = Text(which);
    for (const std::string_view word : words) {
      if (EqualsIgnoringAsciiCase(text, word)) return std::string(word);
    }
    NoteNotOneOf(which, words);
    return {};
  }

 private:
  void NoteNotOneOf(Switch which, std::span<const std::string_view> words) {
    CallMistake* mistake = Note(CallMistakeKind::kNotOneOf, SwitchWord(which), Text(which));
    if (mistake != nullptr) mistake->words = WordList(words);
  }

  const SwitchList& switches_;
  std::optional<CallMistake> mistake_;
};

constexpr Word kProtocols[] = {
    {"tcp", protocol_code::kTcp}, {"udp", protocol_code::kUdp}, {"both", protocol_code::kBoth}};
// The Interface field: netsh's advanced firewall, or the firewall's API,
// also for auto (which adds fallback=netsh).
constexpr Word kVias[] = {{"netsh", interface_code::kAdvancedFirewall},
                          {"api", interface_code::kFirewallApi},
                          {"auto", interface_code::kFirewallApi}};

// Whether the call always goes through the firewall's API.
bool ApiAlone(RuleAction action) {
  return action == RuleAction::kExists || action == RuleAction::kEnableGroup ||
         action == RuleAction::kDisableGroup;
}

bool SwitchesGroup(RuleAction action) {
  return action == RuleAction::kEnableGroup || action == RuleAction::kDisableGroup;
}

// A call for a whole group: a group's switch, or /GROUP without /NAME.
bool ForGroup(RuleAction action, const Builder& builder) {
  return SwitchesGroup(action) ||
         (action != RuleAction::kAdd && builder.Has(Switch::kGroup) && !builder.Has(Switch::kName));
}

bool Via(const Builder& builder, std::string_view word) {
  return EqualsIgnoringAsciiCase(builder.Text(Switch::kVia), word);
}
constexpr Word kProfileCodes[] = {{"any", profile_code::kAll},
                                  {"current", profile_code::kCurrent},
                                  {"domain", profile_code::kDomain},
                                  {"private", profile_code::kStandard}};

// The Profile field: a code for a single word the codes name, or the word
// list itself (public, or a comma list of domain, private and public).
std::string ProfileField(Builder& builder) {
  if (!builder.Has(Switch::kProfile)) return profile_code::kAll;
  const std::string text = builder.Text(Switch::kProfile);
  for (const Word& word : kProfileCodes) {
    if (EqualsIgnoringAsciiCase(text, word.word)) return std::string(word.field);
  }
  // Checked by the settings' own reading of a word list, so that both say the
  // same; handed over as written, in lower case, for the call to read again.
  if (ProfileWordList(text)) return AsciiLowerCase(text);
  builder.Note(CallMistakeKind::kProfileNotOneOf, "/PROFILE", text);
  return {};
}

// What the rule is for, and whether the protocol goes with it.
void CheckRuleKind(RuleAction action, Builder& builder) {
  // A /VIA that is none of its words is that switch's own mistake, named
  // later.
  const bool via_netsh = !builder.Has(Switch::kVia) || Via(builder, "netsh");
  if (builder.Has(Switch::kGroup) && !ApiAlone(action) && via_netsh) {
    builder.Note(CallMistakeKind::kGroupNeedsApi);
  }
  if (ForGroup(action, builder)) return;  // the call's own checks say what it names
  const bool program = builder.Has(Switch::kProgram);
  const bool port = builder.Has(Switch::kPort);
  const bool icmp = builder.Has(Switch::kIcmp);
  if (!program && !port && !icmp) {
    builder.Note(CallMistakeKind::kNoRuleKind);
  } else if (icmp && (program || port)) {
    builder.Note(CallMistakeKind::kTwoRuleKinds, program ? "/PROGRAM" : "/PORT");
  } else if (icmp && builder.Has(Switch::kProtocol)) {
    builder.Note(CallMistakeKind::kProtocolWithIcmp);
  } else if (port && !builder.Has(Switch::kProtocol)) {
    builder.Note(CallMistakeKind::kPortNeedsProtocol);
  }
}

// An address list as the executing call checks Addresses and localip, so
// that a remove, which leaves both out, is refused as its add is.
void CheckAddressList(Builder& builder, Switch which) {
  if (!builder.Has(which)) return;
  const std::string text = builder.Text(which);
  if (which == Switch::kRemoteIp &&
      (EqualsIgnoringAsciiCase(text, "any") || EqualsIgnoringAsciiCase(text, "localsubnet"))) {
    return;
  }
  const std::optional<AddressListFault> fault = AddressListProblem(
      text, which == Switch::kLocalIp ? AddressSide::kLocal : AddressSide::kRemote);
  if (!fault) return;
  // Shown as the details show values: no control byte breaks the line.
  const auto shown = [](std::string_view value) {
    const std::string quoted = ShownValue(value);
    return quoted.substr(1, quoted.size() - 2);
  };
  Refusal refusal = FieldRefusal(fault->kind, kAddresses, shown(text), shown(fault->item));
  if (which == Switch::kLocalIp) refusal.option = OptionKey::kLocalIp;
  refusal.note = std::to_string(fault->position);
  CallMistake* mistake = builder.Note(CallMistakeKind::kAddressList, SwitchWord(which), text);
  if (mistake != nullptr) mistake->refusal = std::move(refusal);
}

// What the switches get wrong on their own, before any field is made:
// values the call's encoding cannot carry first, as nothing else about them
// is said right.
void CheckSwitches(RuleAction action, Builder& builder) {
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const auto which = static_cast<Switch>(i);
    const std::optional<NsisItem>& value = builder.Value(which);
    if (value && value->fault) {
      CallMistake* mistake = builder.Note(CallMistakeKind::kUnpairedSurrogate, SwitchWord(which));
      if (mistake != nullptr) {
        mistake->unit = value->fault->unit;
        mistake->position = value->fault->position;
      }
    }
  }
  if (ApiAlone(action) && builder.Has(Switch::kVia) && !Via(builder, "api")) {
    builder.Note(CallMistakeKind::kViaNotApi, "/VIA", builder.Text(Switch::kVia));
  }
  if (SwitchesGroup(action)) {
    if (builder.Has(Switch::kName)) builder.Note(CallMistakeKind::kNameWithGroupSwitch);
    if (!builder.Has(Switch::kGroup)) builder.Note(CallMistakeKind::kGroupMissing);
  } else if (!builder.Has(Switch::kName) && !ForGroup(action, builder)) {
    builder.Note(CallMistakeKind::kNameMissing);
  }
  CheckRuleKind(action, builder);
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const auto which = static_cast<Switch>(i);
    if (which != Switch::kDescription && builder.Has(which) && builder.Text(which).empty()) {
      builder.Note(CallMistakeKind::kEmpty, SwitchWord(which));
    }
  }
  if (builder.Text(Switch::kProgram).rfind("\\\\\\", 0) == 0) {
    builder.Note(CallMistakeKind::kProgramStartsWithBackslashes, "/PROGRAM",
                 builder.Text(Switch::kProgram));
  }
  CheckAddressList(builder, Switch::kRemoteIp);
  CheckAddressList(builder, Switch::kLocalIp);
}

// The ten fields, Action to Interface. A remove leaves out what a delete
// does not use.
// The Action field of each call.
const char* ActionCode(RuleAction action) {
  switch (action) {
    case RuleAction::kAdd: return action_code::kAdd;
    case RuleAction::kRemove: break;
    case RuleAction::kExists: return action_code::kExists;
    case RuleAction::kEnableGroup: return action_code::kEnableGroup;
    case RuleAction::kDisableGroup: return action_code::kDisableGroup;
  }
  return action_code::kDelete;
}

StringList RuleFields(RuleAction action, Builder& builder) {
  const bool add = action == RuleAction::kAdd;
  const bool program = builder.Has(Switch::kProgram);
  StringList fields = {ActionCode(action), builder.Text(Switch::kName),
                       program ? rule_kind_code::kProgram : rule_kind_code::kPort,
                       builder.Text(Switch::kProgram), builder.Text(Switch::kPort)};
  fields.push_back(builder.Has(Switch::kProtocol) ? builder.WordField(Switch::kProtocol, kProtocols)
                                                  : std::string());
  // Scope and Addresses.
  // Assigned as pointers: GCC 12 warns of a restrict overlap in assigning
  // short literals to a std::string here when optimising.
  const char* scope = scope_code::kAll;
  std::string addresses;
  if (builder.Has(Switch::kRemoteIp)) {
    const std::string remote = builder.Text(Switch::kRemoteIp);
    if (EqualsIgnoringAsciiCase(remote, "localsubnet")) {
      scope = scope_code::kSubnet;
    } else if (!EqualsIgnoringAsciiCase(remote, "any")) {
      scope = scope_code::kCustom;
      addresses = remote;
    }
  }
  const std::string profile = ProfileField(builder);
  fields.push_back(add ? std::string(scope) : std::string());
  fields.push_back(add ? addresses : std::string());
  fields.push_back(add || SwitchesGroup(action) ? profile : std::string());
  if (ApiAlone(action)) {
    fields.push_back(interface_code::kFirewallApi);
  } else {
    fields.push_back(builder.Has(Switch::kVia) ? builder.WordField(Switch::kVia, kVias)
                                               : interface_code::kAdvancedFirewall);
  }
  // /VIA auto: the API, or netsh when it cannot list the rules.
  if (!ApiAlone(action) && Via(builder, "auto")) {
    fields.push_back(std::string(Option(OptionKey::kFallback).name) + "=" + fallback_word::kNetsh);
  }
  return fields;
}

// The options, in the switches' order, as KEY=VALUE fields; words checked
// on a remove too, so that a line that is wrong for the install is wrong for
// the uninstall. Their keys and words are the settings' table's.
void AppendOptionFields(RuleAction action, Builder& builder, StringList& fields) {
  struct SwitchOption {
    Switch which;
    OptionKey key;
  };
  constexpr SwitchOption kOptions[] = {
      {Switch::kDir, OptionKey::kDir},
      {Switch::kAction, OptionKey::kAction},
      {Switch::kEnable, OptionKey::kEnable},
      {Switch::kEdge, OptionKey::kEdge},
      {Switch::kLocalIp, OptionKey::kLocalIp},
      {Switch::kInterfaceType, OptionKey::kInterfaceType},
      {Switch::kIcmp, OptionKey::kIcmp},
      {Switch::kService, OptionKey::kService},
      {Switch::kRemotePort, OptionKey::kRemotePort},
      {Switch::kDescription, OptionKey::kDescription},
      {Switch::kGroup, OptionKey::kGroup},
  };
  for (const SwitchOption& option : kOptions) {
    if (!builder.Has(option.which)) continue;
    const OptionRow& row = Option(option.key);
    const std::string value = row.words.empty() ? builder.Text(option.which)
                                                : builder.OptionWord(option.which, row.words);
    // A remove carries what a delete uses: the options that shape deletes;
    // a call for a group its group.
    if (action == RuleAction::kAdd || row.shapes_deletes ||
        (option.key == OptionKey::kGroup && ForGroup(action, builder))) {
      fields.push_back(std::string(row.name) + "=" + value);
    }
  }
}

// Every backslash doubled, so that the call's folding gives each value back
// as written.
void Unfold(StringList& fields, TextEncoding encoding) {
  for (std::size_t field = 0; field < fields.size(); ++field) {
    fields[field] = field == kProgramPath ? UnfoldedPath(fields[field], encoding)
                                          : Unfolded(fields[field], encoding);
  }
}

}  // namespace

RuleSettings BuildRuleSettings(RuleAction action, const SwitchList& switches,
                               TextEncoding encoding) {
  Builder builder(switches);
  CheckSwitches(action, builder);
  if (builder.Mistake()) return {{}, builder.Mistake()};
  StringList fields = RuleFields(action, builder);
  AppendOptionFields(action, builder, fields);
  if (builder.Mistake()) return {{}, builder.Mistake()};
  Unfold(fields, encoding);
  return {std::move(fields), std::nullopt};
}

}  // namespace corvane::nsis
