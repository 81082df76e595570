#pragma once

#include <windows.h>
// windows.h first: OLE's declarations build on it.
#include <oleauto.h>

// Owners of the OLE values the firewall's API hands over: each frees what it
// holds when it ends, on every path.
namespace corvane {

class OwnedBstr {
 public:
  OwnedBstr() = default;
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  // For a call that hands a new BSTR back: what was held is freed first.
  BSTR* Put() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace corvane
