// Where a call's report lines go, in the call's encoding: the debugger's
// channel (OutputDebugStringA for an ANSI call, OutputDebugStringW for a
// UTF-8 one) and the CORVANE_LOG file, which gets the bytes as they are.
#include "platform/report_sink.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "windows_stand_in.h"

namespace corvane {
namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

// What the debugger's channel was given, in order: "A:" and the bytes, or
// "W:" and the UTF-16 text in UTF-8. OutputDebugString raises an exception
// with the text's length (its zero included) and address, which a vectored
// handler sees before any debugger would; a wide text taken here goes no
// further (an unseen one would come again as an ANSI text).
std::vector<std::string> debug_strings;

std::wstring Wide(const std::string& utf8) {
  const int bytes = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), units);
  return wide;
}

std::string Ansi(const std::wstring& wide) {
  const int units = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), units, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

// A UTF-8 line as OutputDebugStringW passes it on: wide, as Windows 10 and
// later raise it; or, where the system raises only the ANSI form (older
// Windows; Wine 8), converted from UTF-16 to the ANSI code page, which the
// line's own bytes would not give.
bool SentWide(const std::string& seen, const std::string& utf8_line) {
  return seen == "W:" + utf8_line || seen == "A:" + Ansi(Wide(utf8_line));
}

void ExpectSentWide(const std::vector<std::string>& lines) {
  ASSERT_EQ(debug_strings.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(SentWide(debug_strings[i], lines[i] + "\n")) << debug_strings[i];
  }
}

std::string Utf8(const wchar_t* text, std::size_t length) {
  const int units = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

LONG CALLBACK CatchDebugString(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  const std::size_t without_zero = length > 0 ? length - 1 : 0;
  if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
    const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    debug_strings.push_back("A:" + std::string(text, without_zero));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (record.ExceptionCode == static_cast<DWORD>(DBG_PRINTEXCEPTION_WIDE_C)) {
    const auto* text = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
    debug_strings.push_back("W:" + Utf8(text, without_zero));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

class PublishReportTest : public testing::Test {
 protected:
  void SetUp() override {
    debug_strings.clear();
    handler_ = AddVectoredExceptionHandler(1, &CatchDebugString);
    ASSERT_NE(handler_, nullptr);
  }
  void TearDown() override { RemoveVectoredExceptionHandler(handler_); }

  void* handler_ = nullptr;
  test::ScopedReportLog log_{"report-sink"};
};

// Characters that code page 1252 has not: Chinese, Cyrillic, Greek and one
// outside the Basic Multilingual Plane.
const std::vector<std::string> kUtf8Lines = {
    "Corvane: run: netsh.exe advfirewall firewall add rule name=\"\xe6\x9d\x8e\xe6\x98\x8e\"",
    "Corvane:   | \xd0\x9e\xd0\xba \xce\xb1\xce\xb2 \xf0\x9f\x94\xa5",
    "",
    "Corvane: status 0: done",
};

TEST_F(PublishReportTest, SendsAUtf8CallsLinesWideAndLogsTheirBytes) {
  PublishReport(kUtf8Lines, TextEncoding::kUtf8);
  ExpectSentWide(kUtf8Lines);
  // Not the line's bytes as they are.
  EXPECT_NE(debug_strings[0], "A:" + kUtf8Lines[0] + "\n");
  EXPECT_EQ(log_.Read(),
            kUtf8Lines[0] + "\r\n" + kUtf8Lines[1] + "\r\n\r\n" + kUtf8Lines[3] + "\r\n");
}

// Byte for byte as it always was, a byte of code page 1252 and one that is
// no UTF-8 among them.
TEST_F(PublishReportTest, SendsAnAnsiCallsLinesAsTheyAre) {
  const std::vector<std::string> lines = {"Corvane: run: name=\"Caf\xe9\"",
                                          "Corvane:   | \x82\xff"};
  PublishReport(lines, TextEncoding::kAnsi);
  EXPECT_EQ(debug_strings,
            (std::vector<std::string>{"A:" + lines[0] + "\n", "A:" + lines[1] + "\n"}));
  EXPECT_EQ(log_.Read(), lines[0] + "\r\n" + lines[1] + "\r\n");
}

// Each call's block in its own encoding, one after the other.
TEST_F(PublishReportTest, LogsEachBlockInItsCallsEncoding) {
  PublishReport({"Corvane: Caf\xe9"}, TextEncoding::kAnsi);
  PublishReport({"Corvane: Caf\xc3\xa9"}, TextEncoding::kUtf8);
  EXPECT_EQ(log_.Read(), "Corvane: Caf\xe9\r\nCorvane: Caf\xc3\xa9\r\n");
  ASSERT_EQ(debug_strings.size(), 2u);
  EXPECT_EQ(debug_strings[0], "A:Corvane: Caf\xe9\n");
  EXPECT_TRUE(SentWide(debug_strings[1], "Corvane: Caf\xc3\xa9\n")) << debug_strings[1];
  EXPECT_NE(debug_strings[1], "A:Corvane: Caf\xc3\xa9\n");
}

// A line that is not UTF-8 (which a UTF-8 call never writes) still reaches
// the debugger, its bad bytes as U+FFFD, and the log as it is.
TEST_F(PublishReportTest, SendsABadUtf8LineWithReplacements) {
  PublishReport({"Corvane: Caf\xe9!"}, TextEncoding::kUtf8);
  ExpectSentWide({"Corvane: Caf\xef\xbf\xbd!"});
  EXPECT_EQ(log_.Read(), "Corvane: Caf\xe9!\r\n");
}

}  // namespace
}  // namespace corvane
