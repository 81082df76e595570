#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lists/string_list.h"
#include "settings/refusal.h"

// Interface 2's calls for a whole group of rules, which name no rule of
// their own (an empty RuleName, no program, port or protocol):
//   1,,0,,,,,,,2,group=Acme    removes every rule of the group Acme
//   2,,0,,,,,,,2,group=Acme    says whether the group has a rule
//   3,,0,,,,,,2,2,"group=@FirewallAPI.dll,-28502"
//                              enables File and Printer Sharing for private
// Enabling and disabling (Action 3 and 4) are always for a group; a delete
// or an existence check is one when its RuleName is empty as given.
namespace corvane {

// Needs at least kRequiredFieldCount settings.
bool IsGroupCall(const StringList& settings);

// Action 3 or 4 through the firewall's API: a group enabled or disabled on
// the profiles that Profile gives.
bool SwitchesGroup(const StringList& settings);

// Why the group's name as expanded may not be acted on, or nothing: empty or
// blanks alone, or for a removal one of Windows' own indirect names
// ("@FirewallAPI.dll,-28502"), shared by many products. `field` is the
// option's.
std::optional<Refusal> GroupNameProblem(const StringList& settings, std::size_t field,
                                        const std::string& group);

}  // namespace corvane
