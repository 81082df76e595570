#include <windows.h>

#include "registered_store.h"
#include "wide_text_win32.h"

namespace corvane::testfw {

std::optional<std::string> RegisteredStorePath() {
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = sizeof(path) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kTestFirewallKey, kStoreValue, RRF_RT_REG_SZ, nullptr, path,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (path[0] == L'\0') return std::nullopt;
  return Utf8(path);
}

}  // namespace corvane::testfw
