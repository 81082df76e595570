#pragma once

#include <optional>
#include <string>

// Where `corvane-testfw install` records the test firewall in a prefix: a key
// of its own in the registry view of each width it registered, holding the
// store's path and the registration it replaced.
namespace corvane::testfw {

inline constexpr wchar_t kTestFirewallKey[] = L"Software\\Corvane\\TestFirewall";
inline constexpr wchar_t kStoreValue[] = L"Store";

// The store's path (UTF-8) that install recorded in this program's registry
// view, or nothing when the test firewall is not installed there.
std::optional<std::string> RegisteredStorePath();

}  // namespace corvane::testfw
