#include "platform/bstr_text_win32.h"

#include "lists/utf16_text.h"
#include "platform/wide_text_win32.h"

namespace corvane {
namespace {

HRESULT LastErrorResult() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

HRESULT Allocate(const wchar_t* units, std::size_t count, OwnedBstr& made) {
  *made.Put() = SysAllocStringLen(units, static_cast<UINT>(count));
  return made.Get() == nullptr ? E_OUTOFMEMORY : S_OK;
}

bool HasLoneSurrogate(std::u16string_view units) {
  for (std::size_t at = 0; at < units.size(); ++at) {
    const char16_t unit = units[at];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return true;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at + 1 == units.size() || units[at + 1] < 0xDC00 || units[at + 1] > 0xDFFF) return true;
      ++at;
    }
  }
  return false;
}

// Where Windows runs with UTF-8 as its ANSI code page, WideCharToMultiByte
// takes neither WC_NO_BEST_FIT_CHARS nor a default-character flag; it then
// refuses what UTF-8 cannot hold instead.
std::optional<std::string> AnsiFromWide(const wchar_t* units, int count) {
  const bool utf8_code_page = GetACP() == CP_UTF8;
  const UINT code_page = utf8_code_page ? CP_UTF8 : CP_ACP;
  const DWORD flags = utf8_code_page ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* defaulted_at = utf8_code_page ? nullptr : &defaulted;
  const int size =
      WideCharToMultiByte(code_page, flags, units, count, nullptr, 0, nullptr, defaulted_at);
  if (size <= 0 || defaulted) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(code_page, flags, units, count, text.data(), size, nullptr,
                          defaulted_at) != size ||
      defaulted) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

HRESULT MakeBstr(TextEncoding encoding, std::string_view text, OwnedBstr& made) {
  if (text.empty()) return Allocate(L"", 0, made);
  if (encoding == TextEncoding::kUtf8) {
    std::u16string units;
    if (!AppendWellFormedUtf8AsUtf16(units, text)) {
      return HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);
    }
    return Allocate(reinterpret_cast<const wchar_t*>(units.data()), units.size(), made);
  }
  const int length = static_cast<int>(text.size());
  const int count =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (count <= 0) return LastErrorResult();
  // Converted straight into the new BSTR's own units.
  const HRESULT allocated = Allocate(nullptr, static_cast<std::size_t>(count), made);
  if (FAILED(allocated)) return allocated;
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, made.Get(), count) !=
      count) {
    return LastErrorResult();
  }
  return S_OK;
}

std::optional<std::string> TextFromBstr(TextEncoding encoding, BSTR text) {
  const UINT count = SysStringLen(text);
  if (count == 0) return std::string();
  if (encoding == TextEncoding::kAnsi) return AnsiFromWide(text, static_cast<int>(count));
  const std::u16string_view units = AsUtf16(text, count);
  if (HasLoneSurrogate(units)) return std::nullopt;
  std::string utf8;
  AppendUtf16AsUtf8(utf8, units);
  return utf8;
}

}  // namespace corvane
