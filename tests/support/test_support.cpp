#include "test_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "lists/comma_text.h"
#include "report/refusal_words.h"

namespace corvane::test {
namespace {

CallRecorder* live = nullptr;

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ComposedCommands ComposeFromTexts(const std::string& settings, const std::string& variables,
                                  std::string_view active_profiles, TextEncoding encoding) {
  const StringList variable_list = ReadCommaText(variables.c_str(), encoding);
  FirewallCommands composed =
      ComposeFirewallCommands(ReadCommaText(settings.c_str(), encoding),
                              VariableIndex(variable_list, encoding), active_profiles);
  ComposedCommands result;
  result.commands = std::move(composed.commands);
  result.record = std::move(composed.refusal);
  if (result.record) result.refusal = RefusalText(*result.record);
  return result;
}

std::vector<std::string> CommandLines(const ComposedCommands& commands) {
  std::vector<std::string> lines;
  for (const FirewallCommand& command : commands.commands) lines.push_back(command.command_line);
  return lines;
}

CallRecorder::CallRecorder() { live = this; }

CallRecorder::~CallRecorder() { live = nullptr; }

std::vector<std::string> CallRecorder::Starts() const {
  std::vector<std::string> starts;
  for (const std::string& entry : log_) {
    if (entry.rfind("start ", 0) == 0) starts.push_back(entry.substr(6));
  }
  return starts;
}

ProgressProc CallRecorder::Progress() { return &CallRecorder::ReportProgress; }

ProcessExit CallRecorder::Start(const std::string& command_line) {
  log_.push_back("start " + command_line);
  if (next_exit_ < exits_.size()) return exits_[next_exit_++];
  return {true, 0u};
}

ActiveProfilesReading CallRecorder::ActiveProfiles() {
  log_.push_back("profiles");
  return active_profiles_;
}

FirewallOpening CallRecorder::OpenFirewall() {
  log_.push_back("open firewall");
  if (!firewall_) return {nullptr, opening_failure_};
  return {firewall_->Share()};
}

bool CallRecorder::ProcessRuns(std::uint32_t process_id) noexcept {
  return std::find(running_.begin(), running_.end(), process_id) != running_.end();
}

FirewallStateReading CallRecorder::FirewallState() {
  log_.push_back("firewall state");
  return firewall_state_;
}

void CallRecorder::SetActiveProfiles(std::optional<std::uint32_t> types) {
  active_profiles_ = {types};
  // EPT_S_NOT_REGISTERED, as a firewall service that is not running gives.
  if (!types)
    active_profiles_.failure = {"get_CurrentProfileTypes", 0x800706D9, ErrorKind::kResult};
}

void CallRecorder::Publish(const CallReport& report) noexcept {
  try {
    report_ = report.Lines();
  } catch (...) {
    report_.clear();
  }
}

std::int32_t CORVANE_STDCALL CallRecorder::ReportProgress(std::int32_t value, const char* caption) {
  live->log_.push_back("progress " + std::to_string(value) + " " + caption);
  return 0;
}

}  // namespace corvane::test
