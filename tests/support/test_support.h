#pragma once

// What several test programs need, written once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/compose_firewall_commands.h"
#include "memory_firewall.h"
#include "run_time_execute.h"

namespace corvane::test {

// What a shipped image (the engine's DLL, an NSIS plug-in) may weigh: the
// libraries linked in statically, the firewall's API road, the address
// grammar, and Interface 2's own calls (exists, groups, the firewall's state,
// the reasons) fit, with room for small changes; a change that grows an image
// past it has to say why. The 32-bit NSIS plug-ins are the heaviest, at
// about 340 KB.
inline constexpr unsigned kImageSizeBudget = 384u * 1024u;

// The file's bytes, or empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The folder that holds the running test program.
std::string TestProgramDirectory();

// What composing gave, with the refusal also in the words the report gives
// it: tests that look for a text look at those words.
struct ComposedCommands {
  std::vector<FirewallCommand> commands;
  std::optional<Refusal> record;
  std::string refusal;  // RefusalText of the record; empty when composed

  bool Refused() const { return record.has_value(); }
};

// The commands for a settings text and a variables text, both in the comma
// form the engine passes, in the call's encoding.
ComposedCommands ComposeFromTexts(const std::string& settings, const std::string& variables = "",
                                  std::string_view active_profiles = kAllActiveProfiles,
                                  TextEncoding encoding = TextEncoding::kAnsi);

// The command lines alone, in order.
std::vector<std::string> CommandLines(const ComposedCommands& commands);

// Stands in for the system and the engine's progress callback during an
// executing call, and records what the call did in one ordered log:
//   "progress 0 Configure Firewall", "profiles", "start <command line>", ...
// The engine's callback has no context of its own, so progress goes to the
// recorder that lives: only one lives at a time.
class CallRecorder final : public SystemCalls {
 public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  // What the starts give, one per start in order; past the end, each start
  // succeeds with exit code 0.
  void SetExits(std::vector<ProcessExit> exits) {
    exits_ = std::move(exits);
    next_exit_ = 0;
  }
  // What reading the active profiles gives (by default all three); nothing
  // gives a failed get_CurrentProfileTypes (EPT_S_NOT_REGISTERED).
  void SetActiveProfiles(std::optional<std::uint32_t> types);
  // The firewall's rules that opening gives (by default none: opening
  // fails as the POSIX store does), or the step that fails.
  void SetFirewall(const MemoryFirewall& firewall) { firewall_ = firewall; }
  void FailOpening(const FailedCall& failure) {
    firewall_.reset();
    opening_failure_ = failure;
  }

  // Which process the call says it runs in, and the random part of its
  // set-aside names (by default 4242 and 0x5eed0001, as kCallTime is every
  // call's time); and which other processes run (by default none).
  void SetProcess(std::uint32_t process_id, std::uint32_t random) {
    process_id_ = process_id;
    random_ = random;
  }
  void SetRunningProcesses(std::vector<std::uint32_t> running) { running_ = std::move(running); }
  // What reading the firewall's state gives (by default: it cannot say,
  // as SystemCalls' own answer).
  void SetFirewallState(FirewallStateReading reading) { firewall_state_ = std::move(reading); }

  const std::vector<std::string>& Log() const { return log_; }
  std::vector<std::string> Starts() const;  // the command lines started, in order
  void Clear() { log_.clear(); }

  ProcessExit Start(const std::string& command_line) override;
  ActiveProfilesReading ActiveProfiles() override;
  // Logs "open firewall".
  FirewallOpening OpenFirewall() override;
  // Logs "firewall state".
  FirewallStateReading FirewallState() override;
  UtcTime CallTime() noexcept override { return kCallTime; }
  std::uint32_t ProcessId() noexcept override { return process_id_; }
  std::uint32_t RandomPart() noexcept override { return random_; }
  bool ProcessRuns(std::uint32_t process_id) noexcept override;
  void Publish(const CallReport& report) noexcept override;
  // The last call's report, as published.
  const std::vector<std::string>& Report() const { return report_; }
  // The time every recorded call is said to begin at.
  static constexpr UtcTime kCallTime = {2026, 12, 23, 7, 5, 9, 42};
  static ProgressProc Progress();

 private:
  static std::int32_t CORVANE_STDCALL ReportProgress(std::int32_t value, const char* caption);

  std::vector<std::string> log_;
  std::vector<ProcessExit> exits_;
  std::size_t next_exit_ = 0;
  ActiveProfilesReading active_profiles_ = {kAllProfiles};
  std::optional<MemoryFirewall> firewall_;
  FirewallStateReading firewall_state_ = SystemCalls::FirewallState();
  FailedCall opening_failure_ = {"CoCreateInstance NetFwPolicy2", kNotImplementedResult,
                                 ErrorKind::kResult};
  std::vector<std::string> report_;
  std::uint32_t process_id_ = 4242;
  std::uint32_t random_ = 0x5eed0001;
  std::vector<std::uint32_t> running_;
};

}  // namespace corvane::test
