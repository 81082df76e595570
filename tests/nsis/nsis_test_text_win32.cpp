#include "nsis_test_text_win32.h"

#include <windows.h>

#include "lists/text_encoding.h"
#include "lists/utf16_text.h"

namespace corvane::test {

// A lone surrogate kept as its three bytes is no UTF-8, which is how one is
// told from a U+FFFD that was in the text.
std::string Utf8FromWide(const std::wstring& wide) {
  std::string text;
  corvane::AppendUtf16AsUtf8(text, std::u16string(wide.begin(), wide.end()),
                             corvane::LoneSurrogate::kKept);
  if (corvane::FindInvalidUtf8(text)) return "<not UTF-16>";
  return text;
}

std::wstring WideFromUtf8(const std::string& utf8) {
  std::u16string units;
  corvane::AppendUtf8AsUtf16(units, utf8);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8FromUtf16Bytes(const std::string& bytes) {
  std::wstring wide;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
  }
  return Utf8FromWide(wide);
}

int RunWide(const std::wstring& program, std::wstring command_line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    return -1;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(info.hProcess, &exit_code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return static_cast<int>(exit_code);
}

}  // namespace corvane::test
