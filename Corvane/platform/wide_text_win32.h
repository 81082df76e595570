#pragma once

#include <string>
#include <string_view>

// Windows' wide text is UTF-16, which lists/utf16_text.h converts; these hand
// its units to and from the wide functions' wchar_t.
namespace corvane {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::u16string_view AsUtf16(const wchar_t* units, std::size_t count) {
  return {reinterpret_cast<const char16_t*>(units), count};
}

inline std::wstring AsWide(std::u16string_view units) {
  return std::wstring(units.begin(), units.end());
}

}  // namespace corvane
