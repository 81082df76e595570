#include <algorithm>
#include <iterator>

#include "platform/active_profiles.h"

namespace corvane {

// There is no Windows Firewall to ask here, so the profiles are unreadable,
// as they are wherever the firewall does not answer: E_NOTIMPL, as Wine's
// firewall object gives it.
ActiveProfilesReading ReadActiveProfiles() {
  ActiveProfilesReading reading;
  reading.failed_step = "CoCreateInstance NetFwPolicy2";
  reading.result = 0x80004001;
  static constexpr char kNotImplemented[] = "Not implemented";
  std::copy(std::begin(kNotImplemented), std::end(kNotImplemented), reading.message.begin());
  return reading;
}

}  // namespace corvane
