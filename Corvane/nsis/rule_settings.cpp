#include "nsis/rule_settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "settings/ascii_case.h"

namespace corvane::nsis {
namespace {

// A word of a switch and the field text it becomes.
struct Word {
  std::string_view word;
  std::string_view field;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + 32);
  }
  return lower;
}

std::string WordList(std::span<const Word> words) {
  std::string list;
  std::size_t left = words.size();
  for (const Word& word : words) {
    list += word.word;
    --left;
    list += left > 1 ? ", " : left == 1 ? " or " : "";
  }
  return list;
}

std::string Quoted(std::string_view field) {
  std::string quoted = "\"";
  for (const char byte : field) {
    if (byte == '"') quoted += '"';
    quoted += byte;
  }
  return quoted + "\"";
}

class Builder {
 public:
  explicit Builder(const SwitchList& switches) : switches_(switches) {}

  const std::optional<NsisItem>& Value(Switch which) const { return switches_.Value(which); }
  bool Has(Switch which) const { return Value(which).has_value(); }
  std::string Text(Switch which) const { return Has(which) ? Value(which)->text : std::string(); }

  void Note(std::string mistake) {
    if (mistake_.empty()) mistake_ = std::move(mistake);
  }
  const std::string& Mistake() const { return mistake_; }

  // The field for a switch's word, or a mistake naming the words it takes.
  std::string WordField(Switch which, std::span<const Word> words) {
    const std::string text = Text(which);
    for (const Word& word : words) {
      if (EqualsIgnoringAsciiCase(text, word.word)) return std::string(word.field);
    }
    Note(std::string(SwitchWord(which)) + " " + ShownValue(text) + " is not " + WordList(words));
    return {};
  }

 private:
  const SwitchList& switches_;
  std::string mistake_;
};

constexpr Word kProtocols[] = {{"tcp", "0"}, {"udp", "1"}, {"both", "2"}};
constexpr Word kDirections[] = {{"in", "in"}, {"out", "out"}};
constexpr Word kActions[] = {{"allow", "allow"}, {"block", "block"}};
constexpr Word kYesNo[] = {{"yes", "yes"}, {"no", "no"}};
constexpr Word kEdges[] = {
    {"yes", "yes"}, {"no", "no"}, {"deferapp", "deferapp"}, {"deferuser", "deferuser"}};
constexpr Word kInterfaceTypes[] = {
    {"any", "any"}, {"wireless", "wireless"}, {"lan", "lan"}, {"ras", "ras"}};
constexpr Word kProfileCodes[] = {
    {"any", "3"}, {"current", "0"}, {"domain", "1"}, {"private", "2"}};

// U+D800, as the details name a unit.
std::string UnitName(std::uint32_t unit) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) name += kDigits[(unit >> shift) & 0xF];
  return name;
}

// The Profile field: a code for a single word the codes name, or the word
// list itself (public, or a comma list of domain, private and public).
std::string ProfileField(Builder& builder) {
  if (!builder.Has(Switch::kProfile)) return "3";
  const std::string text = builder.Text(Switch::kProfile);
  for (const Word& word : kProfileCodes) {
    if (EqualsIgnoringAsciiCase(text, word.word)) return std::string(word.field);
  }
  std::string list;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string_view item = std::string_view(text).substr(
        from, comma == std::string::npos ? std::string::npos : comma - from);
    bool known = false;
    for (const std::string_view name : {"domain", "private", "public"}) {
      if (EqualsIgnoringAsciiCase(item, name)) known = true;
    }
    if (!known) {
      builder.Note("/PROFILE " + ShownValue(text) +
                   " is not any, current, domain, private, public or a comma list of domain,"
                   " private and public");
      return {};
    }
    list += Lower(item);
    if (comma == std::string::npos) return list;
    list += ',';
    from = comma + 1;
  }
}

// What the rule is for, and whether the protocol goes with it.
void CheckRuleKind(Builder& builder) {
  const bool program = builder.Has(Switch::kProgram);
  const bool port = builder.Has(Switch::kPort);
  const bool icmp = builder.Has(Switch::kIcmp);
  if (!program && !port && !icmp) {
    builder.Note("one of /PROGRAM, /PORT or /ICMP must say what the rule is for");
  } else if (icmp && (program || port)) {
    builder.Note(std::string(program ? "/PROGRAM" : "/PORT") +
                 " and /ICMP cannot both say what the rule is for");
  } else if (icmp && builder.Has(Switch::kProtocol)) {
    builder.Note("/PROTOCOL cannot go with /ICMP, which gives the protocol");
  } else if (port && !builder.Has(Switch::kProtocol)) {
    builder.Note("/PORT needs /PROTOCOL (tcp, udp or both)");
  }
}

}  // namespace

RuleSettings BuildRuleSettings(RuleAction action, const SwitchList& switches) {
  Builder builder(switches);
  // Values the call's encoding cannot carry, first: nothing else about them
  // is said right.
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const auto which = static_cast<Switch>(i);
    const std::optional<NsisItem>& value = switches.Value(which);
    if (value && value->fault) {
      builder.Note(std::string(SwitchWord(which)) + " holds " + UnitName(value->fault->unit) +
                   " at unit " + std::to_string(value->fault->position) +
                   ", an unpaired surrogate, which UTF-8 cannot carry");
    }
  }
  if (!builder.Has(Switch::kName)) builder.Note("/NAME is missing");
  CheckRuleKind(builder);
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const auto which = static_cast<Switch>(i);
    if (which != Switch::kDescription && builder.Has(which) && builder.Text(which).empty()) {
      builder.Note(std::string(SwitchWord(which)) + " is empty");
    }
  }
  if (!builder.Mistake().empty()) return {{}, builder.Mistake()};

  const bool add = action == RuleAction::kAdd;
  const bool program = builder.Has(Switch::kProgram);
  std::vector<std::string> fields = {add ? "0" : "1", builder.Text(Switch::kName),
                                     program ? "0" : "1", builder.Text(Switch::kProgram),
                                     builder.Text(Switch::kPort)};
  fields.push_back(builder.Has(Switch::kProtocol) ? builder.WordField(Switch::kProtocol, kProtocols)
                                                  : std::string());
  // Scope and Addresses.
  std::string scope = "0";
  std::string addresses;
  if (builder.Has(Switch::kRemoteIp)) {
    const std::string remote = builder.Text(Switch::kRemoteIp);
    if (EqualsIgnoringAsciiCase(remote, "localsubnet")) {
      scope = "1";
    } else if (!EqualsIgnoringAsciiCase(remote, "any")) {
      scope = "2";
      addresses = remote;
    }
  }
  const std::string profile = ProfileField(builder);
  fields.push_back(add ? scope : std::string());
  fields.push_back(add ? addresses : std::string());
  fields.push_back(add ? profile : std::string());
  fields.push_back("1");

  // The options, in the switches' order; words checked on a remove too, so
  // that a line that is wrong for the install is wrong for the uninstall.
  struct Option {
    Switch which;
    std::string_view key;
    std::span<const Word> words;  // none: the value as it is
    bool on_remove;
  };
  const Option options[] = {
      {Switch::kDir, "dir", kDirections, true},
      {Switch::kAction, "action", kActions, false},
      {Switch::kEnable, "enable", kYesNo, false},
      {Switch::kEdge, "edge", kEdges, false},
      {Switch::kLocalIp, "localip", {}, false},
      {Switch::kInterfaceType, "interfacetype", kInterfaceTypes, false},
      {Switch::kIcmp, "icmp", {}, true},
      {Switch::kService, "service", {}, false},
      {Switch::kRemotePort, "remoteport", {}, false},
      {Switch::kDescription, "description", {}, false},
  };
  for (const Option& option : options) {
    if (!builder.Has(option.which)) continue;
    const std::string value = option.words.size() == 0
                                  ? builder.Text(option.which)
                                  : builder.WordField(option.which, option.words);
    if (add || option.on_remove) fields.push_back(std::string(option.key) + "=" + value);
  }
  if (!builder.Mistake().empty()) return {{}, builder.Mistake()};

  RuleSettings built;
  for (const std::string& field : fields) {
    if (!built.settings.empty()) built.settings += ',';
    built.settings += Quoted(field);
  }
  return built;
}

}  // namespace corvane::nsis
