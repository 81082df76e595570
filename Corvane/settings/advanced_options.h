#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/string_list.h"
#include "settings/option_key.h"
#include "settings/refusal.h"

// The advanced firewall's options: with Interface "1" or "2", each field after the
// tenth is empty (ignored) or KEY=VALUE, the key being the text before the
// first "=" and matched in ASCII letters without regard to case; nothing is
// trimmed. So "dir=out", "DIR=Out" and "description=Acme sync" are options,
// "dir = out" is not. A field that is no option, or a key given twice,
// refuses the settings. The keys, whether each is expanded, the words it
// takes and what it carries are the settings' table's (OptionRow in
// settings/setting_table.h). A delete carries dir and icmp alone: it removes the rule whatever its
// other options, so only their keys are checked there.
namespace corvane {

// "dir", "description", "service", "remoteport", "action", ...
std::string_view OptionKeyName(OptionKey key);

// Whether the option's value passes through ExpandVariables (on adds only).
bool OptionIsExpanded(OptionKey key);

// One non-empty field after the tenth, as the settings give it.
struct OptionRecord {
  std::size_t field = 0;
  std::optional<OptionKey> key;  // none when the field is no option
  std::string value;             // the text after the first "=", not expanded
  // Why this field refuses the settings, e.g. a key given a second time or a
  // value that the option does not take; nothing when it does not. An
  // expanded value is checked only once expanded, by ExpandAndCheckFields.
  std::optional<Refusal> problem;
};

// The options of the fields after the tenth, in field order; nothing when
// the settings do not use the advanced firewall. Needs at least
// kRequiredFieldCount settings.
std::vector<OptionRecord> ReadAdvancedOptions(const StringList& settings);

// The record that gives the key, or null when none does.
const OptionRecord* FindOption(const std::vector<OptionRecord>& records, OptionKey key);

// The first record's problem, in field order; nothing when there is none.
std::optional<Refusal> FirstOptionProblem(const std::vector<OptionRecord>& records);

// The known keys as refusals list them: "dir=, description=, ...";
// group= only for Interface 2, through the firewall's API.
std::string KnownOptionKeys(bool through_api = false);

}  // namespace corvane
