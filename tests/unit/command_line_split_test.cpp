/*
 * Checks how one command line is split into arguments, chiefly where blanks, quotes and
 * backslashes meet.
 */
#include "platform/command_line_split.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SplitCommandLine, SplitsAsTheWindowsRuntimeDoes) {
  // Backslashes count as escapes only before a quote: h\\"i j" gives h\i j, while \\server keeps
  // both. In "C:\dir\" next the quote is escaped, so the argument runs to the end.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"   ", {}},
      {"netsh.exe firewall", {"netsh.exe", "firewall"}},
      {"a  \t b", {"a", "b"}},
      {"name = \"My App\"", {"name", "=", "My App"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"d\\\"e", {"d\"e"}},
      {"h\\\\\"i j\"", {"h\\i j"}},
      {"\"f\"\"g\"", {"f\"g"}},
      {"C:\\a\\b.exe", {"C:\\a\\b.exe"}},
      {"\"\\\\server\\share\"", {"\\\\server\\share"}},
      {"\"C:\\dir\\\" next", {"C:\\dir\" next"}},
      {"\"open to the end", {"open to the end"}},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(SplitCommandLine(line), expected);
  }
}

}  // namespace
}  // namespace corvane
