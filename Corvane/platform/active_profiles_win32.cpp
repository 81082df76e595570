#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>

#include "platform/active_profiles.h"

namespace corvane {
namespace {

ActiveProfilesReading Failed(const char* step, HRESULT result) {
  return {std::nullopt, {step, static_cast<std::uint32_t>(result), ErrorKind::kResult}};
}

}  // namespace

ActiveProfilesReading ReadActiveProfiles(CallApartment& apartment) {
  const FailedCall entered = apartment.Enter();
  if (entered.call != nullptr) return {std::nullopt, entered};
  INetFwPolicy2* policy = nullptr;
  const HRESULT created =
      CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                       __uuidof(INetFwPolicy2), reinterpret_cast<void**>(&policy));
  if (FAILED(created) || policy == nullptr) {
    return Failed("CoCreateInstance NetFwPolicy2", FAILED(created) ? created : E_POINTER);
  }
  long types = 0;
  const HRESULT read = policy->get_CurrentProfileTypes(&types);
  policy->Release();
  if (FAILED(read)) return Failed("get_CurrentProfileTypes", read);
  return {static_cast<std::uint32_t>(types)};
}

}  // namespace corvane
