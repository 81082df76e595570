#pragma once

#include <cstdint>
#include <optional>

#include "platform/com_apartment.h"
#include "platform/system_error.h"

namespace corvane {

// Whether the firewall is on, as INetFwPolicy2 says, in the profile bits of
// platform/active_profiles.h.
struct FirewallState {
  std::uint32_t enabled = 0;  // the profiles whose firewall is on (get_FirewallEnabled)
  std::uint32_t active = 0;   // the active profiles (get_CurrentProfileTypes)
  // get_LocalPolicyModifyState: group policy overrides local rules there.
  bool policy_overrides = false;

  bool operator==(const FirewallState&) const = default;
};

struct FirewallStateReading {
  // The state, or nothing when the firewall could not say.
  std::optional<FirewallState> state;
  // The step that failed ("CoCreateInstance NetFwPolicy2",
  // "get_FirewallEnabled", ...) and its HRESULT (kind kResult).
  FailedCall failure{};
};

// Asks the firewall in-process, in the call's apartment, every step in
// turn; the first that fails ends the reading. The POSIX stand-in has no firewall to ask and always
// fails its first step, as Wine's firewall, which cannot say, fails a later
// one.
FirewallStateReading ReadFirewallState(CallApartment& apartment);

}  // namespace corvane
