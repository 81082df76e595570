#pragma once

#include "commands/command_types.h"
#include "lists/string_list.h"
#include "settings/checked_fields.h"

namespace corvane {

// The one command of netsh's old `firewall` context for checked settings,
// unchecked for length, e.g. for 1,,1,,53,1,0,,3
//   netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL
FirewallCommand NetshFirewallCommand(const StringList& settings, const CheckedFields& fields);

}  // namespace corvane
