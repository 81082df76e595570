#include "platform/firewall_rules.h"

namespace corvane {

// Not yet reached through COM: the API cannot be reached, so every call
// with Interface 2 ends with status 2 and changes nothing.
FirewallOpening OpenFirewallRules(TextEncoding /*encoding*/) {
  return {nullptr, {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
}

}  // namespace corvane
