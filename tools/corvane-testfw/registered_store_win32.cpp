#include <windows.h>

#include "registered_store.h"

namespace corvane::testfw {

std::optional<std::string> RegisteredStorePath() {
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = sizeof(path) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kTestFirewallKey, kStoreValue, RRF_RT_REG_SZ, nullptr, path,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const int units = static_cast<int>(wcslen(path));
  if (units == 0) return std::nullopt;
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, path, units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, units, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace corvane::testfw
