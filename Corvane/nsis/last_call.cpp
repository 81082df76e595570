#include "nsis/last_call.h"

#include <optional>

#include "report/reason_words.h"

namespace corvane::nsis {
namespace {

struct LastCall {
  std::optional<CallReason> reason;
  std::string closing;
};

LastCall& Last() {
  static LastCall last;
  return last;
}

}  // namespace

void KeepLastCall(const CallReport& report) noexcept {
  LastCall& last = Last();
  last.reason = report.Reason();
  try {
    last.closing = report.ClosingLine();
  } catch (...) {
    last.closing.clear();
  }
}

void KeepInternalFailure() noexcept {
  LastCall& last = Last();
  last.reason = CallReason::kInternal;
  try {
    last.closing = "status 3: " + std::string(CallStatusMeaning(CallStatus::kInternalFailure));
  } catch (...) {
    last.closing.clear();
  }
}

std::string LastReason() {
  const LastCall& last = Last();
  return last.reason ? std::string(ReasonWord(*last.reason)) : std::string();
}

std::string LastClosingLine() { return Last().closing; }

}  // namespace corvane::nsis
