// docs/settings.md's tables of fields and options say what the settings'
// own table declares: a field or option, a code or a word added to one and
// not the other fails here.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_table.h"
#include "test_support.h"

namespace corvane {
namespace {

// The cells of each table row of the document that starts with `start`.
std::vector<std::vector<std::string>> RowsStartingWith(const std::string& document,
                                                       const std::string& start) {
  std::vector<std::vector<std::string>> rows;
  std::size_t from = 0;
  // A row is found by the line break before it, so one on the very first line of the document
  // would not be seen.
  while ((from = document.find("\n" + start, from)) != std::string::npos) {
    const std::size_t end = document.find('\n', from + 1);
    // On a last line with no line break, end is npos. The huge count is then cut to the rest of
    // the text, and the next search from npos ends the loop.
    const std::string line = document.substr(from + 1, end - from - 1);
    std::vector<std::string> cells;
    std::size_t cell = 1;
    while (cell < line.size()) {
      const std::size_t bar = line.find(" |", cell);
      if (bar == std::string::npos) break;
      // For "| 0 | x |" cell is 1 and bar is 3, so one character from position 2 is taken, "0".
      // The next cell starts at 5, just past the bar.
      cells.push_back(line.substr(cell + 1, bar - cell - 1));
      cell = bar + 2;
    }
    rows.push_back(cells);
    // The line break that ends this row also begins the next, so it must be searched again or
    // adjacent rows would be missed.
    from = end;
  }
  return rows;
}

std::string SettingsDoc() {
  const std::string text = test::ReadWholeFile(CORVANE_SOURCE_DIR "/docs/settings.md");
  // ASSERT cannot be used in a function that returns a value, so the failure is noted and the
  // empty text goes on to the callers' row counts.
  EXPECT_FALSE(text.empty()) << "docs/settings.md cannot be read";
  return text;
}

bool Holds(const std::string& cell, const std::string& text) {
  return cell.find(text) != std::string::npos;
}

// What the cell says a code means: from the code's first mention to the
// next "; ".
std::string CodeMeaningIn(const std::string& cell, std::string_view code) {
  const std::size_t at = cell.find("`" + std::string(code) + "`");
  if (at == std::string::npos) return {};
  return cell.substr(at, cell.find("; ", at) - at);
}

TEST(SettingsDocs, TheFieldTableIsTheSettingsOwn) {
  const std::string doc = SettingsDoc();
  std::vector<std::vector<std::string>> rows;
  for (const FieldRow& field : Fields()) {
    for (const auto& row : RowsStartingWith(doc, "| " + std::to_string(field.index) + " | `")) {
      rows.push_back(row);
    }
  }
  ASSERT_EQ(rows.size(), Fields().size());
  for (const FieldRow& field : Fields()) {
    const std::vector<std::string>& row = rows[field.index];
    SCOPED_TRACE(field.name);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1], "`" + std::string(field.name) + "`");
    EXPECT_EQ(Holds(row[2], "expanded"), field.expanded) << row[2];
    for (const CodeTable* table : {field.codes, field.advanced_codes}) {
      if (table == nullptr) continue;
      for (const FieldCode& code : table->documented) {
        if (code.code.empty()) continue;  // no field at all
        EXPECT_TRUE(Holds(row[2], "`" + std::string(code.code) + "`")) << code.code;
      }
    }
    // Each code of netsh's firewall context with the meaning the table gives it.
    if (field.codes == nullptr) continue;
    for (const FieldCode& code : field.codes->documented) {
      if (code.code.empty()) continue;
      EXPECT_TRUE(Holds(CodeMeaningIn(row[2], code.code), std::string(code.meaning)))
          << code.code << " " << code.meaning << " in " << row[2];
    }
  }
}

TEST(SettingsDocs, TheOptionTableIsTheSettingsOwn) {
  const std::string doc = SettingsDoc();
  std::vector<std::vector<std::string>> rows;
  for (const OptionRow& option : Options()) {
    // The closing backtick keeps an option's name from matching a longer one that begins with it.
    const auto found = RowsStartingWith(doc, "| `" + std::string(option.name) + "` | ");
    ASSERT_EQ(found.size(), 1u) << option.name;
    rows.push_back(found.front());
  }
  for (const OptionRow& option : Options()) {
    // The rows were gathered in the order of Options(), so this needs each option's key to equal
    // its place there.
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(option.key)];
    SCOPED_TRACE(option.name);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(Holds(row[1], "not expanded"), !option.expanded) << row[1];
    for (const std::string_view word : option.words) {
      EXPECT_TRUE(Holds(row[1], "`" + std::string(word) + "`")) << word;
    }
    EXPECT_EQ(Holds(row[2], "deletes included"), option.shapes_deletes) << row[2];
  }
}

}  // namespace
}  // namespace corvane
