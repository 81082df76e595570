#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/option_key.h"

// A setting that is accepted but is probably not what the author meant, as
// a record: what kind of doubt, where, and the value. The settings' checks
// only find them; report/warning_words words each kind once, for the call's
// report and for the preview alike.
namespace corvane {

enum class WarningKind : std::uint8_t {
  kUndocumentedCode,             // value: the code as given; shifted_from as a refusal's
  kUnknownReference,             // value: as expanded; part: the $NAME$ left
  kRuleNameEmpty,                // an add in the old firewall context
  kRuleNameExpandsEmpty,         // value: RuleName as given
  kProgramNotFullPath,           // value: as expanded
  kAddressItemNotAddress,        // value: as expanded; part: the item; note: its place, from 1
  kAddressEveryAddress,          // value: as expanded; part: the /0 item; note: its place
  kCustomScopeWithoutAddresses,  // value: the Scope
  kRemotePortOnInbound,          // value: as expanded
  kFieldIgnored,                 // value: the field after the tenth
};

inline constexpr std::size_t kWarningKindCount =
    static_cast<std::size_t>(WarningKind::kFieldIgnored) + 1;

struct SettingsWarning {
  WarningKind kind = WarningKind::kUndocumentedCode;
  std::size_t field = 0;            // the field, an option's included
  std::optional<OptionKey> option;  // the option, for a doubt about its value
  std::string value;
  std::string part;
  std::string note;
  std::optional<std::string> shifted_from;

  bool operator==(const SettingsWarning&) const = default;
};

// Appends a warning and returns it, for the rest of its parts. Out of line,
// so that each place a warning is found stays small.
SettingsWarning& AddWarning(std::vector<SettingsWarning>& warnings, WarningKind kind,
                            std::size_t field, std::string_view value, std::string_view part = {});

}  // namespace corvane
