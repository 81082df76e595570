#include "report/reason_words.h"

#include <array>

namespace corvane {
namespace {

using enum CallReason;

constexpr std::array kWordings = {
    ReasonWording{kDone, "done"},
    ReasonWording{kRefused, "refused"},
    ReasonWording{kNotStarted, "not-started"},
    ReasonWording{kApiUnreachable, "api-unreachable"},
    ReasonWording{kInternal, "internal"},
    ReasonWording{kNetshFailed, "netsh-failed"},
    ReasonWording{kProfilesUnreadable, "profiles-unreadable"},
    ReasonWording{kNoActiveProfile, "no-active-profile"},
    ReasonWording{kCannotList, "cannot-list"},
    ReasonWording{kAddUndone, "add-undone"},
    ReasonWording{kNotUndone, "not-undone"},
    ReasonWording{kDuplicateLeft, "duplicate-left"},
    ReasonWording{kNotRemoved, "not-removed"},
    ReasonWording{kNoSuchRule, "no-such-rule"},
    ReasonWording{kStateUnreadable, "state-unreadable"},
    ReasonWording{kServiceStopped, "service-stopped"},
    ReasonWording{kAccessDenied, "access-denied"},
};

// A reason added to the enumeration without its row fails the build.
constexpr bool InReasonsOrder() {
  for (std::size_t i = 0; i < kWordings.size(); ++i) {
    if (static_cast<std::size_t>(kWordings[i].reason) != i) return false;
  }
  return static_cast<std::size_t>(kAccessDenied) + 1 == kWordings.size();
}
static_assert(InReasonsOrder(), "one wording per reason, in the reasons' order");

}  // namespace

std::span<const ReasonWording> ReasonWordings() { return kWordings; }

std::string_view ReasonWord(CallReason reason) {
  const auto place = static_cast<std::size_t>(reason);
  return place < kWordings.size() ? kWordings[place].word : std::string_view("internal");
}

}  // namespace corvane
