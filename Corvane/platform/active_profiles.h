#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_error.h"

namespace corvane {

// The advanced firewall's profile bits (NET_FW_PROFILE_TYPE2).
inline constexpr std::uint32_t kDomainProfile = 0x1;
inline constexpr std::uint32_t kPrivateProfile = 0x2;
inline constexpr std::uint32_t kPublicProfile = 0x4;

// The advanced firewall's profile list when every profile is active: the
// longest that reading the active profiles can give.
inline constexpr std::string_view kAllActiveProfiles = "domain,private,public";

// The advanced firewall's names of the profiles in `profile_types`, in the
// order domain, private, public, e.g. "domain,public"; empty when none of the
// three is set.
std::string ActiveProfileList(std::uint32_t profile_types);

// What asking the firewall for its active profiles gave.
struct ActiveProfilesReading {
  // The profile bits, or nothing when the firewall could not be asked.
  std::optional<std::uint32_t> types;
  // The step that failed ("CoCreateInstance NetFwPolicy2", ...), its
  // HRESULT and the system's words for it.
  const char* failed_step = nullptr;
  std::uint32_t result = 0;
  ErrorMessage message{};
};

// The profiles active on this machine now, as the firewall reports them
// (INetFwPolicy2::get_CurrentProfileTypes). The POSIX stand-in has no
// firewall to ask and always fails its first step.
ActiveProfilesReading ReadActiveProfiles();

}  // namespace corvane
