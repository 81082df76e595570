#include "platform/wide_text_win32.h"

#include <climits>

namespace corvane {

bool Utf8ToWide(std::string_view text, DWORD flags, std::wstring& wide, DWORD& error) {
  wide.clear();
  if (text.empty()) return true;
  if (text.size() > INT_MAX) {
    error = ERROR_INVALID_PARAMETER;
    return false;
  }
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
  if (units <= 0) {
    error = GetLastError();
    return false;
  }
  wide.resize(static_cast<std::size_t>(units));
  if (MultiByteToWideChar(CP_UTF8, flags, text.data(), length, wide.data(), units) != units) {
    error = GetLastError();
    wide.clear();
    return false;
  }
  return true;
}

}  // namespace corvane
