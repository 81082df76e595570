#include <windows.h>

#include <cstddef>

#include "lists/utf16_text.h"
#include "platform/console_output.h"
#include "platform/wide_text_win32.h"

namespace corvane {
namespace {

// The longest character of a code page, in bytes; 0 when it has none.
std::size_t MaxCharacterBytes(UINT code_page) {
  CPINFO info = {};
  return GetCPInfo(code_page, &info) ? info.MaxCharSize : 0;
}

// Decodes the `length` bytes at `bytes` as characters of the code page,
// appending them as UTF-8. False, appending nothing, when they are not all
// characters: MB_ERR_INVALID_CHARS, since without it Windows and Wine put a
// character of their own (U+30FB at code page 932, private-use characters
// for the bytes 0xA0 and 0xFD) where one cannot be decoded.
bool AppendDecoded(std::string& text, UINT code_page, const char* bytes, int length) {
  wchar_t units[8];
  const int count = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes, length, units, 8);
  if (count <= 0) return false;
  AppendUtf16AsUtf8(text, AsUtf16(units, static_cast<std::size_t>(count)));
  return true;
}

}  // namespace

std::uint32_t ConsoleOutputCodePage() noexcept { return GetOEMCP(); }

// One character at a time: a conversion of the whole text with
// MB_ERR_INVALID_CHARS fails as a whole at the first bad byte. Each
// character is the shortest run of bytes that decodes; a code page's
// characters are never the start of a longer one.
std::string ConsoleOutputToUtf8(std::string_view bytes, std::uint32_t code_page) {
  if (code_page == kUtf8CodePage) return Utf8WithReplacements(bytes);
  const UINT page = code_page;
  const std::size_t longest = MaxCharacterBytes(page);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    while (length <= longest && at + length <= bytes.size() &&
           !AppendDecoded(text, page, bytes.data() + at, static_cast<int>(length))) {
      ++length;
    }
    if (length <= longest && at + length <= bytes.size()) {
      at += length;
      continue;
    }
    AppendUtf8(text, kReplacementCharacter);
    // A lead byte and a second byte that make no character are one fault;
    // an ASCII second byte is a character of its own.
    const bool pair = at + 1 < bytes.size() &&
                      IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[at])) &&
                      static_cast<unsigned char>(bytes[at + 1]) >= 0x80;
    at += pair ? 2 : 1;
  }
  return text;
}

}  // namespace corvane
