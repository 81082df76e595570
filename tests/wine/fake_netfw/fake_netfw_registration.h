#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

}  // namespace corvane::test
