#include "platform/firewall_state.h"

namespace corvane {

// There is no Windows Firewall to ask here.
FirewallStateReading ReadFirewallState(CallApartment& /*apartment*/) {
  return {std::nullopt,
          {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
}

}  // namespace corvane
