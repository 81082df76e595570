#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The profiles active on this machine now, as the firewall reports them
// (INetFwPolicy2::get_CurrentProfileTypes), or nothing when the firewall
// cannot be asked. The POSIX stand-in has no firewall to ask and always
// answers nothing.
std::optional<std::uint32_t> ReadActiveProfiles();

}  // namespace corvane
