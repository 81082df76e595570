#include <string_view>

#include "lists/utf16_text.h"
#include "nsis/installer_text_win32.h"
#include "platform/wide_text_win32.h"

namespace corvane::nsis {

static_assert(sizeof(TCHAR) == sizeof(char16_t), "a Unicode installer's strings are UTF-16");

TextEncoding InstallerEncoding() { return TextEncoding::kUtf8; }

NsisItem ItemFromInstaller(const TCHAR* text) {
  const std::wstring_view wide(text);
  return ItemFromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

InstallerString InstallerStringFrom(const std::string& text) {
  // The report's lines are UTF-8 already; any ill-formed part would show as
  // U+FFFD rather than lose the line.
  std::u16string units;
  AppendUtf8AsUtf16(units, text);
  return AsWide(units);
}

}  // namespace corvane::nsis
