#pragma once

#include <windows.h>

namespace corvane {

// The calling thread's COM apartment belongs to the host: it is initialised
// only where it was not, and what was initialised here is balanced when the
// owner ends. A thread that the host already initialised in the
// multi-threaded apartment (RPC_E_CHANGED_MODE) is used as it is and left
// alone.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace corvane
