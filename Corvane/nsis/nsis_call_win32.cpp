#include "nsis/nsis_call_win32.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "call_status.h"
#include "firewall_state_call.h"
#include "nsis/details_list_win32.h"
#include "nsis/installer_text_win32.h"
#include "nsis/last_call.h"
#include "nsis/switch_list.h"
#include "real_system.h"
#include "report/call_report.h"
#include "report/nsis_words.h"
#include "run_time_execute.h"

namespace corvane::nsis {
namespace {

// Where the progress of the call under way is shown: the engine's callback
// has no context of its own, and calls never overlap.
const DetailsList* g_progress_details = nullptr;

std::int32_t CORVANE_STDCALL ShowProgress(std::int32_t value, const char* caption) {
  if (g_progress_details == nullptr) return 0;
  try {
    const std::string line =
        std::string(caption == nullptr ? "" : caption) + ": " + std::to_string(value) + "%";
    g_progress_details->Add(InstallerStringFrom(line).c_str());
  } catch (...) {
    // A line that cannot be made is lost, not the call.
  }
  return 0;
}

// The engine's real system, with the report's lines also in the details
// (none when `details` is null: /QUIET).
class InstallerSystem final : public SystemCalls {
 public:
  InstallerSystem(TextEncoding encoding, const DetailsList* details)
      : real_(encoding), details_(details) {}

  ProcessExit Start(const std::string& command_line) override { return real_.Start(command_line); }
  ActiveProfilesReading ActiveProfiles() override { return real_.ActiveProfiles(); }
  FirewallOpening OpenFirewall() override { return real_.OpenFirewall(); }
  FirewallStateReading FirewallState() override { return real_.FirewallState(); }
  UtcTime CallTime() noexcept override { return real_.CallTime(); }
  std::uint32_t ProcessId() noexcept override { return real_.ProcessId(); }
  std::uint32_t RandomPart() noexcept override { return real_.RandomPart(); }
  bool ProcessRuns(std::uint32_t process_id) noexcept override {
    return real_.ProcessRuns(process_id);
  }
  void Publish(const CallReport& report) noexcept override {
    real_.Publish(report);
    KeepLastCall(report);
    if (details_ == nullptr) return;
    try {
      for (const std::string& line : report.Lines()) {
        details_->Add(InstallerStringFrom(line).c_str());
      }
    } catch (...) {
      // As for the log: a report that cannot be shown is lost, not the call.
    }
  }

 private:
  RealSystem real_;
  const DetailsList* details_;
};

std::string CallName(RuleAction action) {
  switch (action) {
    case RuleAction::kAdd: return "Corvane::Add";
    case RuleAction::kRemove: break;
    case RuleAction::kExists: return "Corvane::Exists";
    case RuleAction::kEnableGroup: return "Corvane::EnableGroup";
    case RuleAction::kDisableGroup: return "Corvane::DisableGroup";
  }
  return "Corvane::Remove";
}

// A call mistake where the report goes too (CORVANE_LOG, the debugger), as one
// block of its own: a silent installer shows no details.
void ReportCallMistake(const std::string& mistake) noexcept {
  RealSystem real(InstallerEncoding());
  CallReport report(InstallerEncoding(), NsisWords());
  report.NsisCall(real.CallTime());
  report.RefusedCall(mistake);
  report.Status(CallStatus::kSettingsRefused);
  real.Publish(report);
  KeepLastCall(report);
}

// Takes the call's own items off the stack.
void PopItems(std::size_t count) {
  std::vector<TCHAR> buffer(g_stringsize + 1);
  for (std::size_t i = 0; i < count; ++i) popstringn(buffer.data(), 0);
}

void Finish(std::uint32_t status, extra_parameters* extra) {
  pushint(status);
  if (status != 0 && extra != nullptr && extra->exec_flags != nullptr) {
    extra->exec_flags->exec_error = 1;
  }
}

// Exists pushes how many rules it found beneath the status.
void Finish(RuleAction action, std::uint32_t status, std::size_t matched, extra_parameters* extra) {
  if (action == RuleAction::kExists) pushint(static_cast<int>(matched));
  Finish(status, extra);
}

void PushText(const std::string& text) { pushstring(InstallerStringFrom(text).c_str()); }

}  // namespace

void RunNsisCall(RuleAction action, HWND installer_window, extra_parameters* extra) noexcept {
  bool finished = false;
  try {
    const DetailsList details(installer_window);
    // The stack is read where it lies, so that a call without /END leaves
    // it as it is; its strings are converted as far as the reading goes.
    std::deque<NsisItem> items;
    const stack_t* next = g_stacktop == nullptr ? nullptr : *g_stacktop;
    const StackItems at = [&items, &next](std::size_t depth) -> const NsisItem* {
      while (items.size() <= depth) {
        if (next == nullptr) return nullptr;
        items.push_back(ItemFromInstaller(next->text));
        next = next->next;
      }
      return &items[depth];
    };
    const SwitchList switches = ReadSwitchList(at);
    PopItems(switches.item_count);

    RuleSettings built;
    if (!switches.mistake) built = BuildRuleSettings(action, switches, InstallerEncoding());
    const std::optional<CallMistake>& found = switches.mistake ? switches.mistake : built.mistake;
    if (found) {
      // Begun as the executing call's refusals and the report's block are,
      // so that one search finds every refused call.
      const std::string mistake = CallName(action) + ": " + CallMistakeText(*found);
      details.Add(InstallerStringFrom("Corvane: refused: " + mistake + "; nothing run").c_str());
      ReportCallMistake(mistake);
      finished = true;
      Finish(action, static_cast<std::uint32_t>(CallStatus::kSettingsRefused), 0, extra);
      return;
    }

    InstallerSystem system(InstallerEncoding(), switches.quiet ? nullptr : &details);
    g_progress_details = &details;
    std::size_t matched = 0;
    const auto status = static_cast<std::uint32_t>(RunTimeExecuteFields(
        system, NsisWords(), InstallerEncoding(), built.fields, &ShowProgress, &matched));
    g_progress_details = nullptr;
    finished = true;
    Finish(action, status, matched, extra);
  } catch (...) {
    g_progress_details = nullptr;
    if (!finished) {
      KeepInternalFailure();
      Finish(action, static_cast<std::uint32_t>(CallStatus::kInternalFailure), 0, extra);
    }
  }
}

}  // namespace corvane::nsis

namespace corvane::nsis {

void RunNsisState(HWND installer_window, extra_parameters* extra) noexcept {
  std::uint32_t status = static_cast<std::uint32_t>(CallStatus::kInternalFailure);
  StateCall state;
  try {
    const DetailsList details(installer_window);
    InstallerSystem system(InstallerEncoding(), &details);
    state = ReadStateCall(system, InstallerEncoding());
    status = static_cast<std::uint32_t>(state.status);
  } catch (...) {
    KeepInternalFailure();
    state = {};
  }
  try {
    PushText(state.enabled);
    PushText(state.active);
    PushText(state.status == CallStatus::kDone ? (state.policy_overrides ? "1" : "0") : "");
  } catch (...) {
    // Out of memory for a string: the status still comes last.
  }
  Finish(status, extra);
}

void PushLastReason() noexcept {
  try {
    PushText(LastReason());
  } catch (...) {
    pushstring(TEXT(""));
  }
}

void PushLastClosingLine() noexcept {
  try {
    PushText(LastClosingLine());
  } catch (...) {
    pushstring(TEXT(""));
  }
}

}  // namespace corvane::nsis
