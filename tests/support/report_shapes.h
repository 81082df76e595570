#pragma once

// A report's lines as the tests compare them: what the clock and the load
// decide, the call's time and a command's milliseconds, left out.

#include <regex>
#include <string>
#include <vector>

namespace corvane::test {

// The lines of `text`, each ending in `line_end`, with the time as <time>
// and the milliseconds as <M>; a last piece without its line end is marked
// "(no line end) ", so a line cut short cannot pass for a whole one.
inline std::vector<std::string> Shapes(const std::string& text, const std::string& line_end) {
  static const std::regex time("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$");
  static const std::regex elapsed(" after \\d+ ms$");
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find(line_end, from);
    if (end == std::string::npos) {
      lines.push_back("(no line end) " + text.substr(from));
      break;
    }
    const std::string line = std::regex_replace(text.substr(from, end - from), time, "<time>");
    lines.push_back(std::regex_replace(line, elapsed, " after <M> ms"));
    from = end + line_end.size();
  }
  return lines;
}

}  // namespace corvane::test
