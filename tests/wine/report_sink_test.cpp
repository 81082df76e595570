// Where a call's report lines go, in the call's encoding: the debugger's
// channel (OutputDebugStringA for an ANSI call, OutputDebugStringW for a
// UTF-8 one) and the CORVANE_LOG file, which gets the bytes as they are.
#include "platform/report_sink.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debugger_output_win32.h"
#include "windows_stand_in.h"

namespace corvane {
namespace {

using test::DebugString;

class PublishReportTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(debugger_.Catching()); }

  // Each line went to the debugger wide, ending in a line feed.
  void ExpectSentWide(const std::vector<std::string>& lines) const {
    const std::vector<DebugString>& sent = debugger_.Strings();
    ASSERT_EQ(sent.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      EXPECT_TRUE(test::SentWide(sent[i], lines[i] + "\n")) << sent[i].text;
    }
  }

  test::DebuggerOutput debugger_;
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

// The lines published as the call publishes them, with their block.
void Publish(const std::vector<std::string>& lines, TextEncoding encoding) {
  PublishReport(lines, ReportBlock(lines), encoding);
}

TEST_F(PublishReportTest, SendsAUtf8CallsLinesWideAndLogsTheirBytes) {
  Publish(kUtf8Lines, TextEncoding::kUtf8);
  ExpectSentWide(kUtf8Lines);
  // Not the line's bytes as they are.
  EXPECT_NE(debugger_.Strings()[0], (DebugString{false, kUtf8Lines[0] + "\n"}));
  EXPECT_EQ(log_.Read(),
            kUtf8Lines[0] + "\r\n" + kUtf8Lines[1] + "\r\n\r\n" + kUtf8Lines[3] + "\r\n");
}

// Byte for byte as it always was, a byte of code page 1252 and one that is
// no UTF-8 among them.
TEST_F(PublishReportTest, SendsAnAnsiCallsLinesAsTheyAre) {
  const std::vector<std::string> lines = {"Corvane: run: name=\"Caf\xe9\"",
                                          "Corvane:   | \x82\xff"};
  Publish(lines, TextEncoding::kAnsi);
  EXPECT_EQ(debugger_.Strings(),
            (std::vector<DebugString>{{false, lines[0] + "\n"}, {false, lines[1] + "\n"}}));
  EXPECT_EQ(log_.Read(), lines[0] + "\r\n" + lines[1] + "\r\n");
}

// Each call's block in its own encoding, one after the other.
TEST_F(PublishReportTest, LogsEachBlockInItsCallsEncoding) {
  Publish({"Corvane: Caf\xe9"}, TextEncoding::kAnsi);
  Publish({"Corvane: Caf\xc3\xa9"}, TextEncoding::kUtf8);
  EXPECT_EQ(log_.Read(), "Corvane: Caf\xe9\r\nCorvane: Caf\xc3\xa9\r\n");
  const std::vector<DebugString>& sent = debugger_.Strings();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (DebugString{false, "Corvane: Caf\xe9\n"}));
  EXPECT_TRUE(test::SentWide(sent[1], "Corvane: Caf\xc3\xa9\n")) << sent[1].text;
  EXPECT_NE(sent[1], (DebugString{false, "Corvane: Caf\xc3\xa9\n"}));
}

// A line that is not UTF-8 (which a UTF-8 call never writes) still reaches
// the debugger, each bad byte as U+FFFD (the byte after it kept), and the
// log as it is.
TEST_F(PublishReportTest, SendsABadUtf8LineWithReplacements) {
  Publish({"Corvane: Caf\xe9!"}, TextEncoding::kUtf8);
  ExpectSentWide({"Corvane: Caf\xef\xbf\xbd!"});
  EXPECT_EQ(log_.Read(), "Corvane: Caf\xe9!\r\n");
}

}  // namespace
}  // namespace corvane
