#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "fake_netfw_state.h"

namespace corvane::test {

// The test firewall's DLL, beside the test programs.
std::string FakeServerPath();

// Registers the test firewall (NetFwPolicy2 and NetFwRule) in place of
// Wine's own firewall objects for as long as it lives, in the registry view
// of the program's own width (a 64-bit process finds in-process servers in
// the 64-bit view, a 32-bit one in the 32-bit view; the server is built for
// the width of the program), ThreadingModel Both; Wine's registration is put
// back at the end.
class FakeFirewallRegistration {
 public:
  FakeFirewallRegistration();
  FakeFirewallRegistration(const FakeFirewallRegistration&) = delete;
  FakeFirewallRegistration& operator=(const FakeFirewallRegistration&) = delete;
  ~FakeFirewallRegistration();
  bool Registered() const;

 private:
  // A registry value as it was, to put back.
  struct SavedValue {
    const char* name;
    std::optional<std::string> data;
  };
  struct ClassKey {
    HKEY key = nullptr;
    SavedValue saved[2] = {{nullptr, std::nullopt}, {"ThreadingModel", std::nullopt}};
  };
  ClassKey classes_[2];
};

// The test firewall's DLL, held by the test program too, so that its counts
// outlive COM's own use of it: what its objects have seen.
class FakeServerModule {
 public:
  FakeServerModule();
  ~FakeServerModule();
  FakeServerModule(const FakeServerModule&) = delete;
  FakeServerModule& operator=(const FakeServerModule&) = delete;

  bool Loaded() const { return read_state_ != nullptr && reset_ != nullptr && calls_ != nullptr; }
  FakeNetFwState State() const;
  void Reset() const { reset_(); }
  // The calls made on the firewall's methods of its objects in this process
  // (see FakeNetFwCallsFn): of one step, or of all.
  long Calls(const char* step = nullptr) const { return calls_(step); }

 private:
  HMODULE module_;
  FakeNetFwStateFn read_state_ = nullptr;
  FakeNetFwResetFn reset_ = nullptr;
  FakeNetFwCallsFn calls_ = nullptr;
};

}  // namespace corvane::test
