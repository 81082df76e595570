// The list reader, the expansion and the command under a double-byte ANSI
// code page (932, Japanese), where a character's trail byte can be 0x5C (the
// backslash) or a Latin letter. Run with LANG=ja_JP.UTF-8 under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "lists/comma_text.h"
#include "nsis/rule_settings.h"
#include "nsis/switch_list.h"
#include "reference_expand.h"
#include "report/warning_words.h"
#include "settings/backslash_folding.h"
#include "test_support.h"
#include "uSharedDLL/expand_variables.h"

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
  const test::ComposedCommands composed = test::ComposeFromTexts(settings);
  return composed.Refused() ? "refused: " + composed.refusal : composed.commands.at(0).command_line;
}

TEST_F(DoubleByteCodePage, TrailBackslashesAreNeverFolded) {
  // 0x5C 0x5C here is a trail byte and a backslash, not two backslashes.
  const std::string path = std::string("C:\\") + kTrailBackslash + "\\app.exe";
  EXPECT_EQ(FoldBackslashes(path, TextEncoding::kAnsi), path);
  EXPECT_EQ(
      FoldBackslashes(std::string("C:\\") + kTrailBackslash + "\\\\a.exe", TextEncoding::kAnsi),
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
  const std::optional<Refusal> refusal =
      ComposeFirewallCommands(rule, VariableIndex(no_variables, TextEncoding::kAnsi)).refusal;
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind, RefusalKind::kEndsInBrokenCharacter);
  EXPECT_EQ(refusal->field, kRuleName);
}

TEST_F(DoubleByteCodePage, ATrailBytePipeIsNoPipe) {
  // ポ is 0x83 0x7C and 竹 0x92 0x7C: the second byte is "|"'s.
  EXPECT_EQ(Compose("0,\x83\x7c\x92\x7c,1,,80,0,0,,3,1"),
            "netsh.exe advfirewall firewall delete rule name=\"\x83\x7c\x92\x7c\" dir=in"
            " protocol=TCP localport=80");
  EXPECT_EQ(Compose("1,\"\x83\x7c|\",1,,80,0,,,,1"),
            "refused: RuleName holds \"|\", which the firewall does not take");
  EXPECT_EQ(
      Compose("0,Web,1,,80,0,0,,3,1,description=\x92\x7c,service=\x83\x7c").rfind("netsh.exe", 0),
      0u);
  // Address lists are ASCII: a double-byte character is no address.
  EXPECT_EQ(Compose("0,Web,1,,80,0,2,\x83\x7c,3,1").rfind("refused: Addresses", 0), 0u);
}

// The x86-ansi NSIS plug-in doubles each backslash for the call's folding,
// by character: a trail byte 0x5C is no backslash to double.
TEST_F(DoubleByteCodePage, AnNsisCallDoublesNoTrailBackslash) {
  const std::string t = kTrailBackslash;
  struct Row {
    std::string program;
    std::string field;  // as handed to the call
  };
  const Row rows[] = {
      {"C:\\" + t + "\\app.exe", "C:\\\\" + t + "\\\\app.exe"},
      {"C:\\" + t + t + "\\a.exe", "C:\\\\" + t + t + "\\\\a.exe"},
      {"C:\\" + t + "\\" + t + "a.exe", "C:\\\\" + t + "\\\\" + t + "a.exe"},
      {"\\\\server\\" + t + "\\a.exe", "\\\\server\\\\" + t + "\\\\a.exe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    const std::vector<nsis::NsisItem> items = {{"/NAME", std::nullopt},
                                               {"Acme", std::nullopt},
                                               {"/PROGRAM", std::nullopt},
                                               {row.program, std::nullopt},
                                               {"/END", std::nullopt}};
    const nsis::StackItems at = [&items](std::size_t depth) -> const nsis::NsisItem* {
      return depth < items.size() ? &items[depth] : nullptr;
    };
    const nsis::RuleSettings built = nsis::BuildRuleSettings(
        nsis::RuleAction::kAdd, nsis::ReadSwitchList(at), TextEncoding::kAnsi);
    ASSERT_FALSE(built.mistake.has_value());
    EXPECT_EQ(built.fields[kProgramPath], row.field);
    // The call's folding gives the path back as the script wrote it.
    const StringList no_variables;
    const FirewallCommands composed = ComposeFirewallCommands(
        built.fields, VariableIndex(no_variables, TextEncoding::kAnsi), "domain");
    ASSERT_FALSE(composed.Refused());
    EXPECT_EQ(composed.commands.at(0).command_line,
              "netsh.exe advfirewall firewall delete rule name=\"Acme\" dir=in program=\"" +
                  row.program + "\"");
  }
}

TEST_F(DoubleByteCodePage, ATrailBackslashEndsNoServerName) {
  const auto warnings = [](const std::string& path) {
    const StringList settings =
        ReadCommaText(("0,A,0," + path + ",,,0,,3").c_str(), TextEncoding::kAnsi);
    const StringList no_variables;
    const VariableIndex index(no_variables, TextEncoding::kAnsi);
    CheckedFields fields;
    EXPECT_FALSE(ComposeFirewallCommands(settings, index, kAllActiveProfiles, &fields).Refused());
    return SettingsWarnings(settings, fields, index);
  };
  // "\\表app.exe" names no share: 表's trail byte is no backslash.
  const std::vector<std::string> found = warnings(
      "\\\\\x95\x5c"
      "app.exe");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("is not a full path"), std::string::npos) << found[0];
  EXPECT_EQ(warnings("\\\\\x95\x5c\\app.exe"), std::vector<std::string>{});
}

TEST_F(DoubleByteCodePage, CaseIsFoldedByCharacterNotByByte) {
  // Byte-wise upper-casing would turn 0x83 0x61 into 0x83 0x41.
  EXPECT_EQ(ExpandVariables("$\x83\x41$", ReadCommaText("\x83\x61,wrong", TextEncoding::kAnsi),
                            TextEncoding::kAnsi),
            "$\x83\x41$");
  EXPECT_EQ(ExpandVariables("$\x83\x61$", ReadCommaText("\x83\x61,right", TextEncoding::kAnsi),
                            TextEncoding::kAnsi),
            "right");
  EXPECT_EQ(
      ExpandVariables("$dir$", ReadCommaText("DIR,C:\\", TextEncoding::kAnsi), TextEncoding::kAnsi),
      "C:\\");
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
    EXPECT_EQ(ExpandVariables(row.text, lead, TextEncoding::kAnsi), row.expanded);
  }
  // A value that ends in a whole character changes nothing after it.
  EXPECT_EQ(ExpandVariables("$A$$B$", StringList{"A", "\x83\x41", "B", "hit"}, TextEncoding::kAnsi),
            "\x83\x41hit");
}

// The expanded text and the work, as the plain expansion gives them.
void ExpectAsThePlainExpansion(const std::string& text, const StringList& variables) {
  const reference::Counted plain = reference::ExpandCounting(text, variables, TextEncoding::kAnsi);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  Expander expander(index);
  const std::optional<std::string> expanded = expander.Expand(text);
  EXPECT_EQ(expanded, plain.text);
  if (plain.text) {
    EXPECT_EQ(expander.Work(), plain.work);
  }
}

TEST_F(DoubleByteCodePage, ALoneLeadByteAtAValuesEndIsReadOnlyAsFarAsItReaches) {
  // Built by hand: in a comma text a lone lead byte would swallow the comma.
  // 0x83 0x83 is one katakana, both of its bytes in the lead range.
  // B$C comes last, so that a reference to it can form only after the others'
  // turns.
  const StringList lead = {"A", "\x83", "D", "\x83\x83", "\x83\x83$\x83\x83", "\x83", "B$C", "hit"};
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      // The lead byte swallows the dollar sign after it.
      {"$A$$B$C$", "\x83$B$C$"},
      // It takes a lead byte as its trail, so the dollar sign after that
      // starts a character again, and a reference of two runs with it.
      {"$A$\x83$B$C$", "\x83\x83hit"},
      // Two values side by side: the first one's lead byte reaches through
      // the second, and decides the dollar sign after both.
      {"$A$$A$$B$C$", "\x83\x83hit"},
      {"$A$$A$$A$$B$C$", "\x83\x83\x83$B$C$"},
      // The same where the step takes the left one first: "$N$N$" at the
      // start and at the end, with N = 0x83 0x83 between them.
      {"$\x83\x83$\x83\x83$\x83\x83$\x83\x83$\x83\x83$$B$C$", "\x83\x83\x83\x83hit"},
      // A value that ends in a whole character moves nothing.
      {"$D$$B$C$", "\x83\x83hit"},
      {"$D$\x83$B$C$", "\x83\x83\x83$B$C$"},
      // A byte below 0x80 after the value ends what is read again: the
      // dollar sign after it starts a character, whether that byte was
      // swallowed or not.
      {"$A$x$B$C$", "\x83xhit"},
      {"$A$\x83x$B$C$", "\x83\x83xhit"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ExpandVariables(row.text, lead, TextEncoding::kAnsi), row.expanded);
    ExpectAsThePlainExpansion(row.text, lead);
  }
}

TEST_F(DoubleByteCodePage, ShortTextsExpandAsThePlainExpansionDoes) {
  // Every text of up to five of these pieces, over names that share runs and
  // values that end in lone lead bytes or hold dollar signs. (Names are whole
  // characters: a name that ends in a lone lead byte is matched differently
  // by the two.)
  const StringList variables = {"A",
                                "\x83",
                                "B$C",
                                "h",
                                "C",
                                "$\x83",
                                "D",
                                "$A$",
                                "B",
                                "\x83"
                                "B"};
  const char* const pieces[] = {"$", "A", "B", "C", "\x83", "x"};
  std::string text;
  const auto every = [&](auto& self, int left) -> void {
    SCOPED_TRACE(text);
    ExpectAsThePlainExpansion(text, variables);
    if (left == 0 || testing::Test::HasFailure()) return;
    for (const char* piece : pieces) {
      const std::size_t size = text.size();
      text += piece;
      self(self, left - 1);
      text.resize(size);
    }
  };
  every(every, 5);
}

TEST_F(DoubleByteCodePage, AReferenceALoneLeadByteMakesResolvesInTheNextPass) {
  // C comes first in the list: at its turn 0x83 0x24 is one character and
  // "$C$" no reference; A's value then ends in a lone lead byte, 0x83 0x83 is
  // one character, the dollar sign after it starts one, and the next pass
  // finds "$C$" beside the cell A changed, in text no value went into.
  struct Case {
    StringList variables;
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {{"C", "got", "A", "\x83"}, "$A$\x83$C$", "\x83\x83got"},
      // With another part of the text changed in the same pass.
      {{"C", "got", "A", "\x83", "D", "d"}, "$A$\x83$C$ $D$", "\x83\x83got d"},
      {{"C", "got", "D", "d", "A", "\x83"}, "$D$ $A$\x83$C$", "d \x83\x83got"},
      // A whole character at the value's end leaves "$C$" a trail byte's.
      {{"C", "got", "A", "\x83\x41"}, "$A$\x83$C$", "\x83\x41\x83$C$"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ExpandVariables(row.text, row.variables, TextEncoding::kAnsi), row.expanded);
    ExpectAsThePlainExpansion(row.text, row.variables);
  }
}

TEST_F(DoubleByteCodePage, ListsKeepDoubleByteTexts) {
  const std::string entry = std::string("\x83\x41\x83\x61 ") + kTrailBackslash;
  const StringList list = {entry, kTrailBackslash};
  const std::string text = WriteCommaText(list, TextEncoding::kAnsi);
  EXPECT_EQ(text, "\"" + entry + "\"," + kTrailBackslash);
  EXPECT_EQ(ReadCommaText(text.c_str(), TextEncoding::kAnsi), list);
}

// A UTF-8 call at this code page steps its texts as UTF-8: the last byte of
// ё (D1 91) is a lead byte here, which would take the comma or the backslash
// after it for its trail in an ANSI call.
TEST_F(DoubleByteCodePage, AUtf8CallStepsItsTextsAsUtf8) {
  EXPECT_EQ(ReadCommaText("ё,x", TextEncoding::kUtf8), (StringList{"ё", "x"}));
  EXPECT_NE(ReadCommaText("ё,x", TextEncoding::kAnsi), (StringList{"ё", "x"}));
  EXPECT_EQ(WriteCommaText({"ё", "a b"}, TextEncoding::kUtf8), "ё,\"a b\"");
  EXPECT_EQ(FoldBackslashes("C:\\ё\\\\a.exe", TextEncoding::kUtf8), "C:\\ё\\a.exe");
  EXPECT_EQ(FoldBackslashes("C:\\ё\\\\a.exe", TextEncoding::kAnsi), "C:\\ё\\\\a.exe");
  // Names upper-cased by the table, not by the code page.
  EXPECT_EQ(ExpandVariables("$ЁA$", StringList{"ёa", "v"}, TextEncoding::kUtf8), "v");
  const test::ComposedCommands composed =
      test::ComposeFromTexts("0,\"Сервер ё\",0,$дир$\\\\app.exe,,,0,,3", "ДИР,C:\\Программы\\ё",
                             kAllActiveProfiles, TextEncoding::kUtf8);
  ASSERT_EQ(composed.refusal, "");
  EXPECT_EQ(composed.commands.at(0).command_line,
            "netsh.exe firewall add allowedprogram program = \"C:\\Программы\\ё\\app.exe\" "
            "name = \"Сервер ё\" scope = ALL profile = ALL");
}

}  // namespace
}  // namespace corvane
