#pragma once

#include <cstdint>

#include "platform/system_error.h"

namespace corvane {

// The COM apartment one call's firewall work shares: the active profiles
// and the rule store are asked in it, so that a call initialises the
// thread once. The thread's apartment belongs to the host: one is
// initialised (single-threaded, without OLE1's DDE window) only where the
// thread has none, a multi-threaded one that the host chose
// (RPC_E_CHANGED_MODE) is used as it is, and only what was initialised here
// is balanced, by Leave or at the end, after every firewall object of the
// call has gone.
class CallApartment {
 public:
  CallApartment() = default;
  CallApartment(const CallApartment&) = delete;
  CallApartment& operator=(const CallApartment&) = delete;
  ~CallApartment() { Leave(); }

  // Nothing when the thread's apartment can be used; else the step that
  // failed (CoInitializeEx) and its HRESULT. Only the first call since the
  // last Leave initialises; the others give its answer again.
  FailedCall Enter();
  void Leave();

 private:
  // CoInitializeEx's HRESULT, once it was called. Plain members, not an
  // optional: the exports hold an apartment (in RealSystem), and a standard
  // template made there would leave the shared object beside its entry
  // points.
  bool entered_ = false;
  std::uint32_t result_ = 0;
};

}  // namespace corvane
