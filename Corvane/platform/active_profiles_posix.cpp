#include "platform/active_profiles.h"

namespace corvane {

// There is no Windows Firewall to ask here, so the profiles are unreadable,
// as they are wherever the firewall does not answer.
std::optional<std::uint32_t> ReadActiveProfiles() { return std::nullopt; }

}  // namespace corvane
