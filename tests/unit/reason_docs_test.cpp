// The reasons' words as scripts meet them: docs/report.md's table and
// nsis/Corvane.nsh's defines say what the code's one table says, a word
// added to one and not the other fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/reason_words.h"
#include "test_support.h"

namespace corvane {
namespace {

// The first cell of each row of the table under `header`, up to its end.
std::vector<std::string> FirstCells(const std::string& document, const std::string& header) {
  std::vector<std::string> cells;
  std::size_t at = document.find("\n" + header + "\n");
  if (at == std::string::npos) return cells;
  at = document.find('\n', document.find('\n', at + 1) + 1);  // past the rule line
  while (at != std::string::npos && document.compare(at + 1, 2, "| ") == 0) {
    const std::size_t end = document.find(" |", at + 3);
    cells.push_back(document.substr(at + 3, end - at - 3));
    at = document.find('\n', at + 1);
  }
  return cells;
}

std::set<std::string> CodeWords() {
  std::set<std::string> words;
  for (const ReasonWording& row : ReasonWordings()) words.insert(std::string(row.word));
  return words;
}

TEST(ReasonWords, AreDistinctAndWrittenForScripts) {
  std::set<std::string> seen;
  for (const ReasonWording& row : ReasonWordings()) {
    const std::string word(row.word);
    SCOPED_TRACE(word);
    EXPECT_TRUE(seen.insert(word).second) << "twice";
    EXPECT_EQ(ReasonWord(row.reason), row.word);
    ASSERT_FALSE(word.empty());
    for (const char letter : word) {
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(letter)) || letter == '-') << letter;
    }
  }
}

TEST(ReasonWords, TheReportsTableIsTheCodesOwn) {
  const std::string doc = test::ReadWholeFile(CORVANE_SOURCE_DIR "/docs/report.md");
  ASSERT_FALSE(doc.empty()) << "docs/report.md cannot be read";
  std::set<std::string> documented;
  for (const std::string& cell : FirstCells(doc, "| Reason | Status | When |")) {
    ASSERT_GE(cell.size(), 2u);
    EXPECT_TRUE(documented.insert(cell.substr(1, cell.size() - 2)).second) << cell;
  }
  EXPECT_EQ(documented, CodeWords());
}

// "!define CORVANE_WHY_SERVICE_STOPPED "service-stopped"", one per word.
TEST(ReasonWords, TheNsisIncludeNamesEachWord) {
  const std::string include = test::ReadWholeFile(CORVANE_SOURCE_DIR "/nsis/Corvane.nsh");
  ASSERT_FALSE(include.empty()) << "nsis/Corvane.nsh cannot be read";
  std::map<std::string, std::string> defines;
  const std::string start = "\n!define CORVANE_WHY_";
  for (std::size_t at = include.find(start); at != std::string::npos;
       at = include.find(start, at + 1)) {
    const std::size_t name = at + 9;
    const std::size_t blank = include.find(' ', name);
    const std::size_t end = include.find_first_of("\r\n", blank);
    defines[include.substr(name, blank - name)] = include.substr(blank + 1, end - blank - 1);
  }
  std::map<std::string, std::string> expected;
  for (const ReasonWording& row : ReasonWordings()) {
    std::string name = "CORVANE_WHY_";
    for (const char letter : row.word) {
      name +=
          letter == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    }
    expected[name] = "\"" + std::string(row.word) + "\"";
  }
  EXPECT_EQ(defines, expected);
}

}  // namespace
}  // namespace corvane
