#include "uSharedDLL/expand_variables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/compose_firewall_commands.h"
#include "expansion_inputs.h"
#include "lists/comma_text.h"
#include "test_support.h"

namespace corvane {
namespace {

struct ExpandCase {
  const char* variables;  // comma text, as the engine passes it
  const char* text;
  std::optional<std::string> expected;  // nothing: does not settle
};

std::optional<std::string> Expand(const char* variables, const std::string& text) {
  return ExpandVariables(text, ReadCommaText(variables, TextEncoding::kAnsi), TextEncoding::kAnsi);
}

TEST(ExpandVariables, ReplacesReferencesPassByPass) {
  const ExpandCase cases[] = {
      {"", "$DIR$tool.exe", "$DIR$tool.exe"},
      {"DIR,C:\\Apps\\", "plain text", "plain text"},
      {"DIR,C:\\Apps\\", "$dir$tool.exe", "C:\\Apps\\tool.exe"},
      {"DIR,C:\\Apps\\", "$Dir$a;$DIR$b", "C:\\Apps\\a;C:\\Apps\\b"},
      {"dir,x", "$DIR$", "x"},
      // Later in the list: resolved in the same pass.
      {"X,$Y$,Y,1", "$X$", "1"},
      // Earlier in the list: resolved by the next pass.
      {"Y,1,X,$Y$", "$X$", "1"},
      // An unknown reference stays, and a pass that changes nothing ends it.
      {"A,a$B$", "$A$", "a$B$"},
      {"A,1", "$NOPE$ and $A$", "$NOPE$ and 1"},
      {"A,1", "cost: 5$", "cost: 5$"},
      // The empty name stands for "$$".
      {"\"\",DOLLAR", "a$$b$$", "aDOLLARbDOLLAR"},
      // Left to right without overlap: "$A$A$" holds one reference.
      {"A,x", "$A$A$", "xA$"},
      {"A$A,x", "$A$A$A$A$", "xA$A$"},
      {"A$A,x", "$A$A$A$A$A$", "xAx"},
      {"A,x", "$A$A$A$", "xAx"},
      // The inserted value is not searched again for the same name...
      {"A,$A$", "$A$", "$A$"},
      // ...but a later variable sees it.
      {"A,$B$,B,done", "$A$", "done"},
      // Values are inserted unchanged, case included.
      {"N,MiXeD", "$n$", "MiXeD"},
      // Code page 1252 letters match regardless of case.
      {"\xe9T\xe9,summer", "$\xc9t\xc9$", "summer"},
      {"\x9a,s", "$\x8a$", "s"},
      {"\xff,y", "$\x9f$", "y"},
      // Duplicated names: the first wins, the second sees what is left.
      {"A,1,A,2", "$A$", "1"},
      {"B,$A$,A,1,A,2", "$B$", "1"},
      // Names with a dollar sign inside span several dollar signs.
      {"a$b,X", "$A$B$", "X"},
      // Names that share runs between their dollar signs, and names that
      // end where a longer one does.
      {"a$b,X,a$c,Y,b,Z", "$A$C$ $A$B$ $B$", "Y X Z"},
      {"$,D,\"\",E", "$$$ $$", "D E"},
      {"x$y$z,1,y$z,2", "$y$z$ $x$y$z$", "2 1"},
      // A reference made where a value meets the text around it.
      {"A,$B,BX,done", "$A$X$", "done"},
      {"A,$B,BX,done", "$A$X$ and $bx$", "done and done"},
      // ...in the same pass: the earlier BX would take it in the next one.
      {"BX,first,A,$B,BX,second", "$A$X$", "second"},
      {"BX,first,A,x$B,BX,second", "$A$X$", "xsecond"},
      {"PQ,first,A,Q,PQ,second", "$P$A$$", "second"},
      {"A,$,B$C,done", "$A$B$C$", "done"},
      // Names that share runs and end inside one another: B comes first in
      // the list, and "$A$B$" holds both $A$B$ and $B$; the automaton must
      // fall back from A$B to B to see it.
      {"B,x,A$B,y", "$A$B$", "$Ax"},
      {"A$B,y,B,x", "$A$B$", "y"},
      {"B$C,x,A$B$C,y", "$A$B$C$", "$Ax"},
      // References made exactly at the edge of where a step looks again: a
      // run as long as the longest run of any name, and a name of three runs
      // whose first run is two cells before the change, or whose last run is
      // two cells after it. The second variable of the same name takes them
      // in the same pass; the first would in the next one.
      {"BXYZ,first,A,$B,BXYZ,second", "$A$XYZ$", "second"},
      {"X$P$QR,first,A,R$,X$P$QR,second", "$X$P$Q$A$", "second"},
      {"XP$Q$S,first,A,$X,XP$Q$S,second", "$A$P$Q$S$", "second"},
      // Overlapping references of two runs: the scan takes the first, and
      // looks on past the cells that start none for another.
      {"A$B,x", "$a$b$A$B$A$b$", "xA$Bx"},
      // Two variables of the empty name: the first one's value makes a
      // reference, and the second takes it in the same pass, though the
      // name was already queued for the first.
      {",a$$,a,b,,aab,A,", "Ab$$Aa", "AbaaabAa"},
      {",a$$,\"\",b", "$$", "ab"},
      // An unpaired last name has no value and is not expanded.
      {"A,1,B", "$A$$B$", "1$B$"},
      {"B", "$B$", "$B$"},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    EXPECT_EQ(Expand(row.variables, row.text), row.expected);
  }
}

// A UTF-8 call's names match by the simple upper case of characters in the
// Basic Multilingual Plane; a character whose upper case has another length,
// and every character outside that plane, matches only itself.
TEST(ExpandVariables, MatchesUtf8NamesByTheirCharactersUpperCase) {
  const ExpandCase cases[] = {
      {"имя,значение", "$ИМЯ$", "значение"},
      {"ИМЯ,значение", "[$имя$|$Имя$]", "[значение|значение]"},
      {"Ωμέγα,v", "$ΩΜΈΓΑ$", "v"},
      {"ΣΟΦΊΑ,v", "$σοφία$", "v"},
      {"目录,C:\\", "$目录$x", "C:\\x"},
      {"été,summer", "$ÉTÉ$", "summer"},
      {"ǆ,dz", "$ǅ$/$Ǆ$", "dz/dz"},
      // Fullwidth letters are in the plane too.
      {"ａｂ,wide", "$ＡＢ$", "wide"},
      // Values are inserted unchanged, case included.
      {"n,МиКс", "$N$", "МиКс"},
      {"A,ж", "$A$$a$", "жж"},
      {"Б,$A$,A,ж", "$б$", "ж"},
      // U+10400 and U+10428 are a case pair outside the plane.
      {"\xF0\x90\x90\xA8,x", "$\xF0\x90\x90\x80$", "$\xF0\x90\x90\x80$"},
      {"\xF0\x90\x90\xA8,x", "$\xF0\x90\x90\xA8$", "x"},
      // ı upper-cases to I, ſ to S, ǰ to a longer text: each only itself.
      {"ı,x", "$I$", "$I$"},
      {"ı,x", "$ı$", "x"},
      {"I,x", "$ı$", "$ı$"},
      {"i,x", "$ı$", "$ı$"},
      {"ſ,y", "$S$", "$S$"},
      {"s,y", "$ſ$", "$ſ$"},
      {"ſ,y", "$ſ$", "y"},
      // ß has no single upper case: it stays, and ẞ is a letter of its own.
      {"ß,y", "$ẞ$", "$ẞ$"},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    EXPECT_EQ(ExpandVariables(row.text, ReadCommaText(row.variables, TextEncoding::kUtf8),
                              TextEncoding::kUtf8),
              row.expected);
  }
}

// The work is counted the same in both encodings: a value that ends in a
// byte from 0x80 up has the bytes after it counted again in UTF-8 too.
TEST(ExpandVariables, CountsTheSameWorkInBothEncodings) {
  struct Case {
    const char* variables;
    const char* text;
    std::size_t work;
  };
  const Case cases[] = {
      {"A,x", "$A$", 108},
      // é is C3 A9. Pass 1: Scan 7 + 33 + 35 + 33; A: 2 + 3 + 32 and the
      // bytes after it up to and with "x", 3; left: 6. Pass 2: Scan 6, left 6.
      {"A,é", "$A$éx$", 166},
      // Pass 1: Scan 8 + 33 + 35 + 33 + 33; A: 2 + 3 + 32, the run "B" one
      // run further, 33, and the bytes read again up to and with "$", 3;
      // left: 7. Pass 2: Scan 7 + 33, left 7.
      {"A,é", "$A$é$B$", 269},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    for (const TextEncoding encoding : {TextEncoding::kAnsi, TextEncoding::kUtf8}) {
      const StringList list = ReadCommaText(row.variables, encoding);
      const VariableIndex index(list, encoding);
      Expander expander(index);
      ASSERT_TRUE(expander.Expand(row.text).has_value());
      EXPECT_EQ(expander.Work(), row.work) << (encoding == TextEncoding::kUtf8 ? "UTF-8" : "ANSI");
    }
  }
}

TEST(ExpandVariables, EndsWhenAPassLeavesTheTextAsItWas) {
  // Pass 1 changes only the case, which counts as a change; pass 2 changes
  // nothing and ends the expansion.
  EXPECT_EQ(Expand("X,$x$", "$X$"), "$x$");
  // A loop that closes within one pass gives the text back unchanged.
  EXPECT_EQ(Expand("A,$B$,B,$A$", "$A$"), "$A$");
  // Pass 1 resolves what pass 2 needs.
  EXPECT_EQ(Expand("B,done,A,$B$", "$a$"), "done");
}

TEST(ExpandVariables, PassesAfterTheFirstFindWhatThePassBeforeMade) {
  // A pass after the first sees references that the pass before made from
  // its values and the text around them, to variables listed earlier than
  // the one that made them; and a pass ends the expansion only when it leaves
  // the text exactly as it found it, however its replacements got there.
  const ExpandCase cases[] = {
      // Names of three runs: the reference starts in the cell the value
      // changed and ends two cells after it, or starts two cells before it
      // and ends in it: the farthest a changed cell reaches.
      {"XP$Q$S,first,A,$X", "$A$P$Q$S$", "first"},
      {"X$P$QR,first,A,R$", "$X$P$Q$A$", "first"},
      {"X$P$QR,first,A,R$", "$X$P$Q$A$ $X$P$Q$A$", "first first"},
      // A run exactly as long as the longest run of any name, and one byte
      // longer, which is in no name.
      {"BXYZ,first,A,$B", "$A$XYZ$", "first"},
      {"BXYZ,first,A,$B", "$A$XYZW$", "$BXYZW$"},
      // The reference made from the value's last byte and the text after it,
      // and from the text before it and the value's first byte.
      {"BX,first,A,$B", "$A$X$", "first"},
      {"XB,first,A,B$", "$X$A$", "first"},
      // $A$ goes to $B$ and back to $A$ within each pass, while another part
      // of the text changes: in the first two passes of three (Y resolves in
      // the second), or in the first of two; the round trip is taken in each.
      {"Y,done,A,$B$,B,$A$,X,$Y$", "$A$ $X$", "$A$ done"},
      {"A,$B$,B,$A$,X,$Y$,Y,done", "$X$ $A$ $X$", "done $A$ done"},
      // Two parts of the text change in one pass, one growing by "$C$" and
      // one shrinking by as much, and the text as a whole is what the pass
      // started from: it settles there.
      {"A,$A$$C$,C$D,D$", "$A$$C$$C$D$", "$A$$C$$C$D$"},
      // The same with one part growing by a byte and the next shrinking.
      {"A,$A$$,D,D$", "$A$$$D$", "$A$$$D$"},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    EXPECT_EQ(Expand(row.variables, row.text), row.expected);
  }
}

TEST(ExpandVariables, ChainsAsDeepAsTheListResolve) {
  // Each variable refers to the one listed before it, so each pass resolves
  // exactly one level: as many passes as variables.
  StringList variables;
  const int depth = 50;
  for (int level = 0; level < depth; ++level) {
    variables.push_back("V" + std::to_string(level));
    variables.push_back(level == 0 ? "bottom" : "$V" + std::to_string(level - 1) + "$");
  }
  EXPECT_EQ(ExpandVariables("[$V49$]", variables, TextEncoding::kAnsi), "[bottom]");
}

TEST(ExpandVariables, StopsWhereExpansionNeverSettles) {
  struct Case {
    const char* variables;
    const char* text;
  };
  const Case cases[] = {
      {"A,$A$$A$", "$A$"},  // grows every pass
      {"A,x$A$", "$A$"},    // grows by one each pass
      // $A$ -> $B$ -> $C$ -> $B$ -> ...: cycles without growing.
      {"C,$A$,B,$C$,A,$B$", "$A$"},
      {"C,$a$,B,$c$,A,$b$", "$a$"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    EXPECT_EQ(Expand(row.variables, row.text), std::nullopt);
  }
}

// The bound holds for what a reference makes too, counted before the
// backslashes fold: a ProgramPath that expands to exactly 32,767 bytes is
// taken (and folds to a command Windows takes), one byte more is refused.
TEST(ExpandVariables, TakesAFieldThatExpandsToExactlyTheBound) {
  const std::string doubled(32000, '\\');
  const auto settings = [&doubled](std::size_t expanded_length) {
    return "1,,0,$D$" + doubled + std::string(expanded_length - 5 - 32000 - 4, 'a') + ".exe,,,,,";
  };
  const test::ComposedCommands at_bound =
      test::ComposeFromTexts(settings(kMaxExpandedLength), "D,C:xyz");
  ASSERT_EQ(at_bound.refusal, "");
  EXPECT_EQ(at_bound.commands.at(0).command_line.find("program = \"C:xyz" +
                                                      std::string(16000, '\\') + "aaa"),
            std::string("netsh.exe firewall delete allowedprogram ").size());
  EXPECT_EQ(test::ComposeFromTexts(settings(kMaxExpandedLength + 1), "D,C:xyz").refusal,
            "ProgramPath expands to more than 32767 bytes");
}

TEST(ExpandVariables, RefusesTextsPastTheLengthBound) {
  const std::string at_bound(kMaxExpandedLength, 'x');
  EXPECT_EQ(Expand("", at_bound), at_bound);
  EXPECT_EQ(Expand("", at_bound + "x"), std::nullopt);

  // Thirty variables doubling the text in a single pass would reach a
  // gigabyte; the bound stops it on the way.
  StringList variables;
  for (int level = 0; level < 30; ++level) {
    variables.push_back("V" + std::to_string(level));
    variables.push_back("$V" + std::to_string(level + 1) + "$$V" + std::to_string(level + 1) + "$");
  }
  EXPECT_EQ(ExpandVariables("$V0$", variables, TextEncoding::kAnsi), std::nullopt);
}

TEST(ExpandVariables, CountsTheWorkAsTheHeaderStatesIt) {
  // By hand, with kLookupWork 32: Scan(t) is |t| plus, for each run between
  // two dollar signs, 32 + min(its length, the longest run of any name), and
  // 32 + the reference's length for each name found ending there.
  struct Case {
    const char* variables;
    const char* text;
    std::size_t work;
  };
  const Case cases[] = {
      {"A,x", "plain", 0},  // no dollar sign, no pass
      // Scan("$B$") = 3 + 33; the text left: 3.
      {"A,x", "$B$", 39},
      // A run longer than every name counts the longest name run: 6 + 33 + 6.
      {"A,x", "$LONG$", 45},
      // Scan 3 + 33 + 35 for the name found; the value written, the
      // reference removed and the fixed 32: 1 + 3 + 32; no run around it;
      // the text left: 1.
      {"A,x", "$A$", 108},
      // Scan 5 + 33 + 35; A: 3 + 3 + 32 and the run "B" it made, 33 + 35;
      // B: 1 + 3 + 32; left: 3.
      {"A,$B$,B,y", "[$A$]", 218},
      // Two runs a name: Scan 5 + 33 + 33 + 37; 1 + 5 + 32; left: 1.
      {"A$B,z", "$A$B$", 147},
      // A value ending in a byte from 0x80 up: the bytes after it read again
      // up to the first below 0x80, here none.
      {"A,\xe9", "$A$", 108},
      // Pass 1: Scan 7 + 33 + 35 + 33; A: 1 + 3 + 32 and the bytes after
      // it up to and with "x", 3; left: 5. Pass 2: Scan 5, left 5.
      {"A,\xe9", "$A$\xe9\xe9x$", 162},
      // Pass 1: Scan 7 + 33 + 35 + 33 + 33; A: 1 + 3 + 32, the run "B" after
      // the value (one run further than otherwise), 33, and the bytes read
      // again, 2; left: 5. Pass 2: Scan 5 + 33, left 5.
      {"A,\xe9", "$A$\xe9$B$", 260},
      // Pass 1: Scan 9 + 163 for five runs + 35; A: 1 + 3 + 32 and the run
      // "x", 33; left: 7. Pass 2: Scan 7 + 99, nothing replaced, left: 7.
      {"A,x", "$B$$A$$C$", 396},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    const StringList list = ReadCommaText(row.variables, TextEncoding::kAnsi);
    const VariableIndex index(list, TextEncoding::kAnsi);
    Expander expander(index);
    ASSERT_TRUE(expander.Expand(row.text).has_value());
    EXPECT_EQ(expander.Work(), row.work);
  }
}

// Texts of one dollar sign and padding: a pass that scans and leaves them,
// 2 |t| of work each.
std::string Filler(std::size_t length) {
  std::string text = "$";
  text.resize(length, 'p');
  return text;
}

TEST(ExpandVariables, RefusesTheCallsExpansionsPastTheWorkBoundToTheByte) {
  const StringList list = ReadCommaText("Q,v", TextEncoding::kAnsi);  // the longest name run: 1
  const VariableIndex index(list, TextEncoding::kAnsi);
  const std::size_t full = 2 * kMaxExpandedLength;
  ASSERT_EQ(kMaxExpansionWork, 64 * full + 128);
  // "$p$" costs Scan 3 + 33 and 3 left: 39.
  const struct {
    std::size_t filler;  // after 64 longest fillers
    int small_texts;
    bool last_accepted;
    std::size_t work_before_last;
  } cases[] = {
      {25, 2, true, kMaxExpansionWork - 39},       // 50 + 78: to the byte
      {45, 1, false, kMaxExpansionWork - 39 + 1},  // 90 + 39: one byte past
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.filler);
    Expander expander(index);
    for (int text = 0; text < 64; ++text) {
      ASSERT_TRUE(expander.Expand(Filler(kMaxExpandedLength)).has_value());
    }
    EXPECT_EQ(expander.Work(), 64 * full);
    ASSERT_TRUE(expander.Expand(Filler(row.filler)).has_value());
    for (int text = 1; text < row.small_texts; ++text) {
      ASSERT_TRUE(expander.Expand("$p$").has_value());
    }
    EXPECT_EQ(expander.Work(), row.work_before_last);
    ExpansionStop stop = ExpansionStop::kLoop;
    EXPECT_EQ(expander.Expand("$p$", &stop).has_value(), row.last_accepted);
    if (row.last_accepted) {
      EXPECT_EQ(expander.Work(), kMaxExpansionWork);
      // Nothing is left for the next text of the call.
      EXPECT_EQ(expander.Expand("$", &stop), std::nullopt);
    }
    EXPECT_EQ(stop, ExpansionStop::kTooMuchWork);
    // Every text after that is refused too, even one with nothing to do.
    EXPECT_EQ(expander.Expand("$", &stop), std::nullopt);
  }
}

TEST(ExpandVariables, RefusesALongRenamingChainOverALongText) {
  // 100 variables, each the one before renamed: one pass each over a text
  // of P bytes costs about 2P, so 101 passes pass the bound near P = 20,700.
  StringList variables;
  for (int level = 0; level < 100; ++level) {
    variables.push_back("V" + std::string(level < 10 ? "0" : "") + std::to_string(level));
    variables.push_back(level == 0 ? "$ZZZ$"
                                   : "$V" + std::string(level < 11 ? "0" : "") +
                                         std::to_string(level - 1) + "$");
  }
  const auto padded = [](std::size_t length) {
    std::string text = "$V99$";
    text.resize(length, 'p');
    return text;
  };
  const VariableIndex index(variables, TextEncoding::kAnsi);
  const std::optional<std::string> short_text = ExpandVariables(padded(2000), index);
  ASSERT_TRUE(short_text.has_value());
  EXPECT_EQ(short_text->substr(0, 6), "$ZZZ$p");
  ExpansionStop stop = ExpansionStop::kTooLong;
  EXPECT_EQ(ExpandVariables(padded(30000), index, &stop), std::nullopt);
  EXPECT_EQ(stop, ExpansionStop::kTooMuchWork);
}

// IP0 to IP<count - 1>, each one address, and the text that lists them all.
using bench::DistinctAddresses;

TEST(ExpandVariables, AcceptsLongListsOfDistinctReferences) {
  for (const int count : {1, 10, 1000, 2500}) {
    SCOPED_TRACE(count);
    const bench::ReferenceList list = DistinctAddresses(count);
    ASSERT_LE(list.expanded.size(), kMaxExpandedLength);
    const VariableIndex index(list.variables, TextEncoding::kAnsi);
    Expander expander(index);
    EXPECT_EQ(expander.Expand(list.text), list.expanded);
    // Each reference is replaced once: the work follows the text, some
    // two hundred bytes a reference.
    EXPECT_LT(expander.Work(), 220 * static_cast<std::size_t>(count) + 100);
  }
}

TEST(ExpandVariables, AcceptsLongListsOfDistinctReferencesToValuesEndingHigh) {
  // Each value ends in 0xE9, so the bytes after it are read again, here only
  // the comma: no whole text is read per step.
  for (const int count : {1, 300, 2500}) {
    SCOPED_TRACE(count);
    const bench::ReferenceList list = bench::DistinctHighEndingValues(count);
    ASSERT_LE(list.expanded.size(), kMaxExpandedLength);
    const VariableIndex index(list.variables, TextEncoding::kAnsi);
    Expander expander(index);
    ExpansionStop stop = ExpansionStop::kLoop;
    EXPECT_EQ(expander.Expand(list.text, &stop), list.expanded);
    // Some two hundred and fifty bytes a reference: the value is longer, and
    // the run after it is looked up too.
    EXPECT_LT(expander.Work(), 260 * static_cast<std::size_t>(count) + 100);
  }
}

TEST(ExpandVariables, AcceptsAnAddressesFieldOf2500DistinctReferences) {
  const bench::ReferenceList list = DistinctAddresses(2500);
  const test::ComposedCommands composed =
      test::ComposeFromTexts("0,Web,1,,80,0,2,\"" + list.text + "\",3",
                             WriteCommaText(list.variables, TextEncoding::kAnsi));
  ASSERT_EQ(composed.refusal, "");
  ASSERT_EQ(composed.commands.size(), 1u);
  EXPECT_NE(composed.commands[0].command_line.find("addresses = \"" + list.expanded + "\""),
            std::string::npos);
}

TEST(ExpandVariables, ChainsOfOrdinaryDepthSettle) {
  // 300 variables each renaming the one before, the first empty, referred to
  // by a few references: one pass per link.
  const StringList variables = bench::RenamingChainList("L", 300);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  EXPECT_EQ(ExpandVariables("[$L299$] [$l299$] [$L299$]", index), "[] [] []");
}

TEST(ExpandVariables, SaysWhichBoundStoppedIt) {
  struct Case {
    const char* variables;
    std::string text;
    ExpansionStop stop;
  };
  const Case cases[] = {
      // Still growing when one pass per variable is done: a loop.
      {"A,$A$$A$", "$A$", ExpansionStop::kLoop},
      {"A,x$A$", "$A$", ExpansionStop::kLoop},
      // A text that came back.
      {"C,$A$,B,$C$,A,$B$", "$A$", ExpansionStop::kLoop},
      // Still changing, but shrinking: "$A$A$" -> "$A$" -> "$", which would
      // settle one pass later.
      {"A,$", "$A$A$", ExpansionStop::kNeverSettles},
      {"A,x,B,$A$$A$", "$B$" + std::string(kMaxExpandedLength - 5, 'b'), ExpansionStop::kTooLong},
      {"", std::string(kMaxExpandedLength + 1, '$'), ExpansionStop::kTooLong},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text.substr(0, 20));
    const StringList list = ReadCommaText(row.variables, TextEncoding::kAnsi);
    ExpansionStop stop = ExpansionStop::kTooMuchWork;
    EXPECT_EQ(ExpandVariables(row.text, VariableIndex(list, TextEncoding::kAnsi), &stop),
              std::nullopt);
    EXPECT_EQ(stop, row.stop);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(ExpandVariables, RefusalsSayWhichBoundAndNameALoopOnlyWhenOneWasSeen) {
  // Two fields of one call share the work bound: each takes some 2.6 MB
  // (41 passes over 32,000 bytes), so the second is refused.
  std::string chain;
  for (int level = 0; level < 40; ++level) {
    chain += (level == 0 ? "" : ",") + std::string("V") + std::to_string(level) + ",";
    chain += level == 0 ? "x" : "$V" + std::to_string(level - 1) + "$";
  }
  std::string heavy = "$V39$";
  heavy.resize(32000, 'p');
  const struct {
    std::string settings;
    std::string variables;
    std::string refusal;
  } cases[] = {
      {"1,,1,,$P$,1,0,,", "P,$P$$P$",
       "Port does not settle: a variable refers to itself, directly or through others"},
      {"0,$N$,1,,53,1,0,,", "C,$N$,B,$C$,N,$B$",
       "RuleName does not settle: a variable refers to itself, directly or through others"},
      {"0,$N$N$,1,,53,1,0,,", "N,$", "RuleName does not settle within one pass per variable"},
      {"0,$N$,1,,53,1,0,,",
       "N,$M$$M$$M$$M$$M$$M$$M$$M$,M,$L$$L$$L$$L$$L$$L$$L$$L$,L,"
       "$K$$K$$K$$K$$K$$K$$K$$K$,K,$J$$J$$J$$J$$J$$J$$J$$J$,J,$I$$I$$I$$I$$I$$I$$I$$I$,I,xxxx",
       "RuleName expands to more than 32767 bytes"},
      {"0," + heavy + ",0," + heavy + ",,,1,,3", chain,
       "ProgramPath takes more than 4194304 bytes of work to expand, with the fields before it"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.settings.substr(0, 40) + " | " + row.variables.substr(0, 40));
    EXPECT_EQ(test::ComposeFromTexts(row.settings, row.variables).refusal, row.refusal);
  }
}

}  // namespace
}  // namespace corvane
