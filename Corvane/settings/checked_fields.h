#pragma once

#include <array>
#include <optional>
#include <string>

#include "lists/string_list.h"
#include "settings/advanced_options.h"
#include "settings/firewall_settings.h"
#include "settings/refusal.h"
#include "uSharedDLL/expand_variables.h"

namespace corvane {

// The expanded fields of the settings as the commands will hold them: expanded,
// then folded (a program path keeping a network path's two leading
// backslashes), then checked. Fields that the commands do not carry, and
// code fields, stay empty. With the advanced firewall, a Port of "any" in any
// letter case is held as "any", and an address list's words (Addresses,
// localip) in lower case.
struct CheckedFields {
  std::array<std::string, kKnownFieldCount> value;
  // The advanced firewall's options: the direction, and the values as the
  // commands write them (expanded and checked, or a keyword in lower case;
  // icmp as its protocol, "icmpv4:8,any"); empty for an option not given, and
  // in a delete for all but icmp.
  bool outbound = false;
  std::array<std::string, kOptionKeyCount> option;
  std::optional<Refusal> refusal;  // the first field's problem, in field order

  const std::string& Option(OptionKey key) const { return option[static_cast<std::size_t>(key)]; }
};

// Why the expansion of a field's (or an option's) text stopped, as its
// refusal: what the call refuses and what the preview shows.
Refusal ExpansionRefusal(ExpansionStop stop, std::size_t field, std::string text,
                         std::optional<OptionKey> option = std::nullopt);

// Needs at least kRequiredFieldCount entries, in the encoding of `variables`,
// which the call's texts share.
CheckedFields ExpandAndCheckFields(const StringList& settings, const VariableIndex& variables);

}  // namespace corvane
