#pragma once

#include <cstdint>

// Why a call ended as it did, beside its status: one reason for each way a
// call can end that a script may want to tell from the others. A script
// branches on the reason's word (report/reason_words.h), which never
// changes once released. The words' table (report/reason_words.cpp) holds a
// row for each, in this order, kAccessDenied last.
namespace corvane {

enum class CallReason : std::uint8_t {
  kDone,                // status 0
  kRefused,             // status 1: the settings or the call's switches
  kNotStarted,          // status 2: netsh.exe could not be started
  kApiUnreachable,      // status 2: the firewall's API could not be reached
  kInternal,            // status 3
  kNetshFailed,         // status 4: an add exited non-zero, or unreadably
  kProfilesUnreadable,  // status 4: the active profiles could not be read
  kNoActiveProfile,     // status 4: none of the three profiles is active
  kCannotList,          // status 4: the firewall's rules could not be read
  kAddUndone,           // status 4: an add failed and was undone
  kNotUndone,           // status 4: an undo step failed too
  kDuplicateLeft,       // status 4: an old rule stays beside the new one
  kNotRemoved,          // status 4: a rule to delete could not be removed
  kNoSuchRule,          // no rule of the call's to act on
  kStateUnreadable,     // status 4: the firewall's state could not be read
  kServiceStopped,      // status 2 or 4: the firewall service is not running
  kAccessDenied,        // status 2 or 4: the change needs an administrator
};

}  // namespace corvane
