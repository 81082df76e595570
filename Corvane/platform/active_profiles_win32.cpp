#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>

#include "platform/active_profiles.h"

namespace corvane {
namespace {

// Balances a successful CoInitializeEx. A thread that the engine already
// initialised in the multi-threaded apartment (RPC_E_CHANGED_MODE) is used
// as it is and left alone.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace

std::optional<std::uint32_t> ReadActiveProfiles() {
  const ComApartment apartment;
  if (!apartment.Usable()) return std::nullopt;
  INetFwPolicy2* policy = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(INetFwPolicy2), reinterpret_cast<void**>(&policy))) ||
      policy == nullptr) {
    return std::nullopt;
  }
  long types = 0;
  const HRESULT read = policy->get_CurrentProfileTypes(&types);
  policy->Release();
  if (FAILED(read)) return std::nullopt;
  return static_cast<std::uint32_t>(types);
}

}  // namespace corvane
