#pragma once

#include <string>
#include <vector>

#include "lists/string_list.h"
#include "settings/checked_fields.h"
#include "settings/settings_warning.h"
#include "uSharedDLL/expand_variables.h"

// Settings that are accepted but are probably not what the author meant, as
// records (settings/settings_warning.h), which report/warning_words words:
// each names the field, what was read and how it was taken, and how to write
// what was probably meant. Warnings only describe: the
// commands are the same with or without them. The advanced firewall refuses
// an undocumented code and a custom scope without addresses, so those two
// are the old firewall context's warnings alone.
//   - a code that is not documented, in a code field the commands use;
//   - a non-empty field after the tenth when Interface is not "1";
//   - a $NAME$ left after expansion in a used field, where NAME is ASCII
//     letters, digits and '_' and no variable of that name was handed over;
//   - a custom scope with an empty Addresses (any remote address);
//   - an Addresses item that is none of settings/address_forms.h's forms;
//   - remoteport on an inbound rule;
//   - a ProgramPath that starts with none of X:\, \\server\, \\?\, %NAME%\;
//   - an empty RuleName on an add in the old firewall context.
namespace corvane {

// `settings` has been accepted (at least kRequiredFieldCount fields) and
// `fields` are its checked fields, without a refusal.
std::vector<SettingsWarning> FindSettingsWarnings(const StringList& settings,
                                                  const CheckedFields& fields,
                                                  const VariableIndex& variables);

}  // namespace corvane
