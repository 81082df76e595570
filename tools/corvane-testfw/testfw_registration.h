#pragma once

#include <string>

// The test firewall put in place of the prefix's own firewall objects
// (NetFwPolicy2 and NetFwRule), and taken out again, in the registry view
// of this program's width: a 32-bit program finds in-process servers in the
// 32-bit view, a 64-bit one in the 64-bit view, and each width's server DLL
// is built for its own.
namespace corvane::testfw {

struct RegistrationOutcome {
  bool done = false;
  // What was done, or why it could not be.
  std::string message;
};

// Registers `server` (UTF-8 path) for both classes, ThreadingModel Both, and
// records `store` beside them. The registration it replaces is kept for
// Unregister, unless the test firewall was there already (so a second
// install never keeps itself as the prefix's own).
RegistrationOutcome Register(const std::string& server, const std::string& store);
// Puts back the registration that Register replaced and forgets the store.
RegistrationOutcome Unregister();

// "32-bit" or "64-bit": the view this program registers in.
const char* OwnViewName();

}  // namespace corvane::testfw
