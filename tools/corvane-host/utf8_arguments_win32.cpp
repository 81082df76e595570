#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <utility>

#include "lists/utf16_text.h"
#include "utf8_arguments.h"

namespace corvane::host {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // Without the wide ones, only the C runtime's are there to read.
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  // A lone surrogate is kept as its three bytes, which the plug-in's check
  // refuses, naming where; U+FFFD there would pass for a character typed.
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    std::string utf8;
    AppendUtf16AsUtf8(utf8, std::u16string(argument.begin(), argument.end()), LoneSurrogate::kKept);
    arguments.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace corvane::host
