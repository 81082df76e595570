#include "expand_variables.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comma_text.h"

namespace corvane {
namespace {

struct ExpandCase {
  const char* variables;  // comma text, as the engine passes it
  const char* text;
  std::optional<std::string> expected;  // nothing: does not settle
};

std::optional<std::string> Expand(const char* variables, const std::string& text) {
  return ExpandVariables(text, ReadCommaText(variables));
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
      // An unpaired last name has no value and is not expanded.
      {"A,1,B", "$A$$B$", "1$B$"},
      {"B", "$B$", "$B$"},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text);
    EXPECT_EQ(Expand(row.variables, row.text), row.expected);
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

TEST(ExpandVariables, ChainsAsDeepAsTheListResolve) {
  // Each variable refers to the one listed before it, so each pass resolves
  // exactly one level: as many passes as variables.
  StringList variables;
  const int depth = 50;
  for (int level = 0; level < depth; ++level) {
    variables.push_back("V" + std::to_string(level));
    variables.push_back(level == 0 ? "bottom" : "$V" + std::to_string(level - 1) + "$");
  }
  EXPECT_EQ(ExpandVariables("[$V49$]", variables), "[bottom]");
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
  EXPECT_EQ(ExpandVariables("$V0$", variables), std::nullopt);
}

TEST(ExpandVariables, RefusesAnExpansionPastItsWorkBound) {
  // A chain that resolves one level per pass over a text of constant length
  // P: 99 passes that each replace one reference (2P of work each), one that
  // resolves the last level (2P) and one that finds nothing left (P): 201P.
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
  ExpansionStop stop = ExpansionStop::kTooLong;
  // 201 * 20867 = 4,194,267 bytes of work, within 4 MiB; 201 * 20868 is past it.
  const std::optional<std::string> within = ExpandVariables(padded(20867), variables);
  ASSERT_TRUE(within.has_value());
  EXPECT_EQ(within->substr(0, 6), "$ZZZ$p");
  EXPECT_EQ(ExpandVariables(padded(20868), VariableIndex(variables), &stop), std::nullopt);
  EXPECT_EQ(stop, ExpansionStop::kTooMuchWork);
}

TEST(ExpandVariables, SaysWhichBoundStoppedIt) {
  struct Case {
    const char* variables;
    std::string text;
    ExpansionStop stop;
  };
  const Case cases[] = {
      {"A,$A$$A$", "$A$", ExpansionStop::kNeverSettles},
      {"A,x,B,$A$$A$", "$B$" + std::string(kMaxExpandedLength - 5, 'b'), ExpansionStop::kTooLong},
      {"C,$A$,B,$C$,A,$B$", "$A$", ExpansionStop::kNeverSettles},
      {"A,x$A$", "$A$", ExpansionStop::kNeverSettles},
      {"", std::string(kMaxExpandedLength + 1, '$'), ExpansionStop::kTooLong},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.text.substr(0, 20));
    const StringList list = ReadCommaText(row.variables);
    ExpansionStop stop = ExpansionStop::kTooMuchWork;
    EXPECT_EQ(ExpandVariables(row.text, VariableIndex(list), &stop), std::nullopt);
    EXPECT_EQ(stop, row.stop);
  }
}

}  // namespace
}  // namespace corvane
