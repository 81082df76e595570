#include "platform/active_profiles.h"

namespace corvane {

// There is no Windows Firewall to ask here, so the profiles are unreadable,
// as they are wherever the firewall does not answer, Wine among them.
ActiveProfilesReading ReadActiveProfiles(CallApartment& /*apartment*/) {
  return {std::nullopt,
          {"CoCreateInstance NetFwPolicy2", kNotImplementedResult, ErrorKind::kResult}};
}

}  // namespace corvane
