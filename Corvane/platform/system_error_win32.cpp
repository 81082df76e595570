#include <windows.h>

#include "lists/utf16_text.h"
#include "platform/system_error.h"
#include "platform/wide_text_win32.h"

namespace corvane {
namespace {

constexpr DWORD kMessageFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// The message's length without its line end; 0 when it did not fit.
template <typename Char>
DWORD WithoutLineEnd(const Char* text, DWORD length, DWORD size) {
  if (length >= size) return 0;
  while (length > 0 && (text[length - 1] == Char{'\r'} || text[length - 1] == Char{'\n'})) {
    --length;
  }
  return length;
}

}  // namespace

std::string SystemErrorText(std::uint32_t code, ErrorKind kind, TextEncoding encoding) {
  if (kind != ErrorKind::kSystem && kind != ErrorKind::kResult) return {};
  if (encoding == TextEncoding::kAnsi) {
    char text[256] = {};
    const DWORD length =
        FormatMessageA(kMessageFlags, nullptr, code, 0, text, sizeof(text) - 1, nullptr);
    return std::string(text, WithoutLineEnd(text, length, sizeof(text)));
  }
  wchar_t text[256] = {};
  const DWORD size = sizeof(text) / sizeof(text[0]);
  const DWORD length = FormatMessageW(kMessageFlags, nullptr, code, 0, text, size - 1, nullptr);
  std::string utf8;
  AppendUtf16AsUtf8(utf8, AsUtf16(text, WithoutLineEnd(text, length, size)));
  return utf8;
}

}  // namespace corvane
