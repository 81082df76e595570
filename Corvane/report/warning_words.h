#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_warning.h"
#include "settings/settings_warnings.h"

// The words of every warning, written once, as report/refusal_words words
// the refusals: the call's report and the preview say a warning as
// WarningText gives it. An NSIS call's have words of their own
// (report/nsis_words.h).
namespace corvane {

struct WarningWording {
  WarningKind kind;
  // The text, with the record's parts as {tokens}: {name} the field's name
  // (an option's "Option KEY"), {value} its value in quotes, {field} "field
  // N" and the value in quotes, {qpart} the part in quotes, {note}, {noun}
  // the code's kind with its article, {taken} what an undocumented code is
  // taken as, {codes} the documented codes (with the hint that the value
  // suggests) and {forms} the address forms to write.
  std::string_view text;
};

// One wording per kind, in the kinds' order.
std::span<const WarningWording> WarningWordings();

// The warning in words, e.g. "Protocol \"tcp\" is not a protocol code;
// taken as ALL (write 0 TCP, 1 UDP, 2 ALL)".
std::string WarningText(const SettingsWarning& warning);

// What a host calls {name} and {field} (see RefusalNaming).
struct WarningNaming {
  std::string (*name)(const SettingsWarning&);
  std::string (*field)(const SettingsWarning&);
};

// `text`, a wording of the warning's kind, with its tokens filled in.
std::string WordedWarning(const SettingsWarning& warning, std::string_view text,
                          const WarningNaming& naming);

// FindSettingsWarnings' warnings in the engine's words, one text each.
std::vector<std::string> SettingsWarnings(const StringList& settings, const CheckedFields& fields,
                                          const VariableIndex& variables);

}  // namespace corvane
