#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "settings/firewall_settings.h"
#include "settings/option_key.h"
#include "settings/refusal.h"
#include "settings/setting_codes.h"

// Every field and every option of the settings, declared once: the reader,
// the checks, the warnings' and refusals' "write ..." hints, the preview's
// rows and corvane-host's --help take their names, codes and words from
// here, and a test holds docs/settings.md's tables to it. A new code or
// option is written here, and in its own tests.
namespace corvane {

struct FieldRow {
  std::size_t index;
  std::string_view name;  // as setup authors see it, e.g. "ProgramPath"
  bool expanded;          // passes through ExpandVariables
  // The codes and their meanings: in netsh's old firewall context, and in
  // the advanced firewall; null for a field that is no code.
  const CodeTable* codes;
  const CodeTable* advanced_codes;
  // --help's "Meaning" column, its lines separated by '\n'.
  std::string_view help;
};

// The ten fields, in index order; read inline, as the reader consults them for
// every field of every call.
extern const FieldRow kFieldRows[kKnownFieldCount];
// Action as Interface 2 reads it: add and delete, and what only the
// firewall's API can do.
extern const CodeTable kApiActionTable;
inline std::span<const FieldRow> Fields() { return kFieldRows; }

// The keyword options' words, one name each, in lower case as the commands
// write them; the option rows' word lists are written with them.
namespace dir_word {
inline constexpr const char* kIn = "in";
inline constexpr const char* kOut = "out";
}  // namespace dir_word
namespace action_word {
inline constexpr const char* kAllow = "allow";
inline constexpr const char* kBlock = "block";
}  // namespace action_word
namespace edge_word {
inline constexpr const char* kYes = "yes";
inline constexpr const char* kNo = "no";
inline constexpr const char* kDeferApp = "deferapp";
inline constexpr const char* kDeferUser = "deferuser";
}  // namespace edge_word
namespace interface_type_word {
inline constexpr const char* kAny = "any";
inline constexpr const char* kWireless = "wireless";
inline constexpr const char* kLan = "lan";
inline constexpr const char* kRas = "ras";
}  // namespace interface_type_word
namespace fallback_word {
inline constexpr const char* kNetsh = "netsh";
}  // namespace fallback_word
namespace enable_word {
inline constexpr const char* kYes = "yes";
inline constexpr const char* kNo = "no";
}  // namespace enable_word

struct OptionRow {
  OptionKey key;
  std::string_view name;  // the key as written, e.g. "remoteport"
  bool expanded;          // its value passes through ExpandVariables (on adds only)
  bool shapes_deletes;    // deletes carry it too, so their values are checked there
  // A keyword option's words, in any letter case, written in lower case;
  // empty for an expanded option and for icmp, which has a form of its own.
  std::span<const std::string_view> words;
  std::string_view choices;  // what a refusal says it takes, e.g. "in or out"
  // What it refuses beside other fields and options, as refusal kinds.
  std::span<const RefusalKind> refuses;
  std::string_view usage;  // --help's form, e.g. "dir=in|out"
  std::string_view help;   // --help's text beside it, lines separated by '\n'
};

// The Interface codes that select the advanced firewall's rules, and how
// their changes are made; any other code selects netsh's old firewall
// context. One list, so that every place that means "the advanced
// firewall's settings" asks it.
struct InterfaceRow {
  std::string_view code;
  bool advanced_rules;  // the advanced firewall's codes, options and checks
  bool through_api;     // in-process through INetFwPolicy2, no netsh.exe
};

extern const InterfaceRow kInterfaceRows[2];

// The row of the settings' Interface code, or null for netsh firewall (no
// tenth field, "0" or any other text).
inline const InterfaceRow* InterfaceRowOf(std::string_view code) {
  for (const InterfaceRow& row : kInterfaceRows) {
    if (row.advanced_rules && row.code == code) return &row;
  }
  return nullptr;
}

// The options, in OptionKey's order.
extern const OptionRow kOptionRows[kOptionKeyCount];
inline std::span<const OptionRow> Options() { return kOptionRows; }

inline const OptionRow& Option(OptionKey key) { return kOptionRows[static_cast<std::size_t>(key)]; }

// Why the option is refused without the firewall's API, or nothing when
// netsh takes it too.
inline std::optional<RefusalKind> FirewallApiNeed(OptionKey key) {
  for (const RefusalKind kind : Option(key).refuses) {
    if (kind == RefusalKind::kGroupNeedsApi || kind == RefusalKind::kFallbackNeedsApi) return kind;
  }
  return std::nullopt;
}

// Whether the option can only be made through the firewall's API.
inline bool OptionNeedsFirewallApi(OptionKey key) { return FirewallApiNeed(key).has_value(); }

}  // namespace corvane
