#include "platform/firewall_rules.h"

namespace corvane {

// There is no Windows Firewall here: its API cannot be reached, as on a
// machine whose firewall does not answer.
FirewallOpening OpenFirewallRules(TextEncoding /*encoding*/, CallApartment& /*apartment*/) {
  return {nullptr, {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
}

}  // namespace corvane
