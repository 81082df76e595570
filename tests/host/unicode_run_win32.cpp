#include <windows.h>

#include <cstdint>

#include "command_line_quote.h"
#include "process_run_win32.h"
#include "unicode_run.h"

namespace {

// Every sequence decoded as it is written, surrogates' included: the texts
// here are the tests' own.
std::wstring Widened(const std::string& text) {
  std::wstring wide;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
      code_point = (code_point << 6) | (static_cast<std::uint8_t>(text[at + i]) & 0x3Fu);
    }
    if (code_point >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code_point);
    }
    at += length;
  }
  return wide;
}

}  // namespace

corvane::test::CapturedRun RunWithUnicodeArguments(const std::string& program,
                                                   const std::vector<std::string>& arguments) {
  std::string utf8_line = QuoteArgument(program);
  for (const std::string& argument : arguments) utf8_line += " " + QuoteArgument(argument);
  return corvane::test::RunWideCommandLineAndCapture(Widened(program), Widened(utf8_line));
}

std::string AnsiArgumentOf(const std::string& utf8) {
  const std::wstring wide = Widened(utf8);
  std::string ansi(wide.size() * 2 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                          static_cast<int>(ansi.size()), nullptr, nullptr);
  ansi.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return ansi;
}

namespace {

// The values of the log's lines that start with `prefix`, in order.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& prefix) {
  std::vector<std::string> values;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, prefix.size(), prefix) == 0) {
      values.push_back(log.substr(at + prefix.size(), end - at - prefix.size()));
    }
    at = end + 1;
  }
  return values;
}

}  // namespace

std::vector<std::string> RecordedCommands(const std::string& log) {
  return LinesAfter(log, "command=");
}

std::vector<std::string> AsRecorded(const std::vector<std::string>& commands) { return commands; }
