#pragma once

#include <string_view>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "settings/checked_fields.h"

namespace corvane {

// The advanced firewall's rules for the settings (inbound unless dir=out),
// unchecked for length: for each protocol (TCP and UDP both when the code is
// neither; with icmp, the one ICMP protocol and no port), a delete of the
// rule by name, direction and program or port, followed for an add by the add
// itself (allow unless action=block, enabled unless enable=no) with its
// remote ports, service, description, local addresses, interface types and
// edge traversal after the remote addresses.
std::vector<FirewallCommand> AdvancedFirewallCommands(const StringList& settings,
                                                      const CheckedFields& fields,
                                                      std::string_view active_profiles);

}  // namespace corvane
