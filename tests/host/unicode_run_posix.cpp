#include "platform/command_line_split.h"
#include "unicode_run.h"

corvane::test::CapturedRun RunWithUnicodeArguments(const std::string& program,
                                                   const std::vector<std::string>& arguments) {
  return corvane::test::RunAndCapture(program, arguments);
}

std::string AnsiArgumentOf(const std::string& utf8) { return utf8; }

std::vector<std::string> RecordedCommands(const std::string& log) {
  std::vector<std::string> starts;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("program=", 0) == 0) starts.emplace_back();
    if (line.rfind("arg=", 0) == 0 && !starts.empty()) starts.back() += line.substr(4) + "\n";
    at = end + 1;
  }
  return starts;
}

std::vector<std::string> AsRecorded(const std::vector<std::string>& commands) {
  std::vector<std::string> recorded;
  for (const std::string& command : commands) {
    const std::vector<std::string> arguments = corvane::SplitCommandLine(command);
    std::string lines;
    for (std::size_t i = 1; i < arguments.size(); ++i) lines += arguments[i] + "\n";
    recorded.push_back(lines);
  }
  return recorded;
}
