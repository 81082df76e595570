#pragma once

#include <cstdint>
#include <optional>

#include "platform/com_apartment.h"
#include "platform/system_error.h"

namespace corvane {

// The advanced firewall's profile bits (NET_FW_PROFILE_TYPE2), and all three
// together. Their names are the settings' business (kProfileWords, in the
// bits' order).
inline constexpr std::uint32_t kDomainProfile = 0x1;
inline constexpr std::uint32_t kPrivateProfile = 0x2;
inline constexpr std::uint32_t kPublicProfile = 0x4;
inline constexpr std::uint32_t kAllProfiles = kDomainProfile | kPrivateProfile | kPublicProfile;

// What asking the firewall for its active profiles gave.
struct ActiveProfilesReading {
  // The profile bits, or nothing when the firewall could not be asked.
  std::optional<std::uint32_t> types;
  // The step that failed ("CoCreateInstance NetFwPolicy2", ...) and its
  // HRESULT (kind kResult).
  FailedCall failure{};
};

// The profiles active on this machine now, as the firewall reports them
// (INetFwPolicy2::get_CurrentProfileTypes), asked in the call's apartment
// (entered here if it was not yet). The POSIX stand-in has no firewall to
// ask and always fails its first step.
ActiveProfilesReading ReadActiveProfiles(CallApartment& apartment);

}  // namespace corvane
