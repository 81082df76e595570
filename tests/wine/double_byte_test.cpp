// The list reader, the expansion and the command under a double-byte ANSI
// code page (932, Japanese), where a character's trail byte can be 0x5C (the
// backslash) or a Latin letter. Run with LANG=ja_JP.UTF-8 under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "comma_text.h"
#include "commands/compose_firewall_commands.h"
#include "expand_variables.h"
#include "settings/backslash_folding.h"
#include "test_support.h"

namespace corvane {
namespace {

// 0x95 0x5C is one character whose trail byte is a backslash; 0x83 0x61 and
// 0x83 0x41 are two different katakana whose trail bytes are 'a' and 'A'.
constexpr const char kTrailBackslash[] = "\x95\x5c";

class DoubleByteCodePage : public testing::Test {
 protected:
  void SetUp() override {
    // Wine takes the code page from LANG, and only when the host has that
    // locale (scripts/setup generates ja_JP.UTF-8).
    ASSERT_EQ(GetACP(), 932u) << "run with LANG=ja_JP.UTF-8, a locale the host must have";
  }
};

std::string Compose(const std::string& settings) {
  const FirewallCommands composed = test::ComposeFromTexts(settings);
  return composed.Refused() ? "refused: " + composed.refusal : composed.commands.at(0).command_line;
}

TEST_F(DoubleByteCodePage, TrailBackslashesAreNeverFolded) {
  // 0x5C 0x5C here is a trail byte and a backslash, not two backslashes.
  const std::string path = std::string("C:\\") + kTrailBackslash + "\\app.exe";
  EXPECT_EQ(FoldBackslashes(path), path);
  EXPECT_EQ(FoldBackslashes(std::string("C:\\") + kTrailBackslash + "\\\\a.exe"),
            path.substr(0, 5) + "\\a.exe");
  EXPECT_EQ(Compose("1,,0," + path + ",,,,,"),
            "netsh.exe firewall delete allowedprogram program = \"" + path + "\" profile = ALL");
}

TEST_F(DoubleByteCodePage, ATrailBackslashDoesNotEscapeTheClosingQuote) {
  EXPECT_EQ(Compose(std::string("0,") + kTrailBackslash + ",1,,80,0,0,,").rfind("netsh.exe", 0),
            0u);
  EXPECT_EQ(Compose(std::string("1,") + kTrailBackslash + ",1,,80,0,0,,,1").rfind("netsh.exe", 0),
            0u);
  // A lone lead byte would swallow the closing quote: refused. (Built by
  // hand: in a comma text the lead byte would swallow the comma instead.)
  const StringList rule = {"0", "x\x95", "1", "", "80", "0", "0", "", ""};
  const StringList no_variables;
  EXPECT_NE(ComposeFirewallCommands(rule, VariableIndex(no_variables))
                .refusal.find("RuleName ends in an incomplete double-byte character"),
            std::string::npos);
}

TEST_F(DoubleByteCodePage, CaseIsFoldedByCharacterNotByByte) {
  // Byte-wise upper-casing would turn 0x83 0x61 into 0x83 0x41.
  EXPECT_EQ(ExpandVariables("$\x83\x41$", ReadCommaText("\x83\x61,wrong")), "$\x83\x41$");
  EXPECT_EQ(ExpandVariables("$\x83\x61$", ReadCommaText("\x83\x61,right")), "right");
  EXPECT_EQ(ExpandVariables("$dir$", ReadCommaText("DIR,C:\\")), "C:\\");
}

TEST_F(DoubleByteCodePage, AValueEndingInALoneLeadByteMovesTheCharactersAfterIt) {
  // Built by hand: in a comma text a lone lead byte would swallow the comma.
  const StringList lead = {"A", "\x83", "B", "hit"};
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      // The lead byte takes the dollar sign after it as its trail: "$B$" is
      // no reference any more.
      {"$A$$B$", "\x83$B$"},
      // 0x83 0x24 was one character; now 0x83 0x83 is, and "$B$" starts one.
      {"$A$\x83$B$", "\x83\x83hit"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ExpandVariables(row.text, lead), row.expanded);
  }
  // A value that ends in a whole character changes nothing after it.
  EXPECT_EQ(ExpandVariables("$A$$B$", StringList{"A", "\x83\x41", "B", "hit"}), "\x83\x41hit");
}

TEST_F(DoubleByteCodePage, ListsKeepDoubleByteTexts) {
  const std::string entry = std::string("\x83\x41\x83\x61 ") + kTrailBackslash;
  const StringList list = {entry, kTrailBackslash};
  const std::string text = WriteCommaText(list);
  EXPECT_EQ(text, "\"" + entry + "\"," + kTrailBackslash);
  EXPECT_EQ(ReadCommaText(text.c_str()), list);
}

}  // namespace
}  // namespace corvane
