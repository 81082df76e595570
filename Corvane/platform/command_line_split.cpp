#include "platform/command_line_split.h"

namespace corvane {
namespace {

bool IsSeparator(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  const std::size_t end = line.size();
  while (true) {
    while (at < end && IsSeparator(line[at])) ++at;
    if (at >= end) break;
    std::string argument;
    bool quoted = false;
    while (at < end && (quoted || !IsSeparator(line[at]))) {
      if (line[at] == '\\') {
        std::size_t run = 0;
        while (at < end && line[at] == '\\') {
          ++run;
          ++at;
        }
        if (at < end && line[at] == '"') {
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument += '"';
            ++at;
          }
        } else {
          argument.append(run, '\\');
        }
      } else if (line[at] == '"') {
        if (quoted && at + 1 < end && line[at + 1] == '"') {
          argument += '"';
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
      } else {
        argument += line[at++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace corvane
