#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>
#include <wrl/client.h>

#include "platform/active_profiles.h"
#include "platform/firewall_state.h"

namespace corvane {
namespace {

using Microsoft::WRL::ComPtr;

FirewallStateReading Failed(const char* step, HRESULT result) {
  return {std::nullopt, {step, static_cast<std::uint32_t>(result), ErrorKind::kResult}};
}

constexpr NET_FW_PROFILE_TYPE2 kProfiles[] = {NET_FW_PROFILE2_DOMAIN, NET_FW_PROFILE2_PRIVATE,
                                              NET_FW_PROFILE2_PUBLIC};

}  // namespace

FirewallStateReading ReadFirewallState(CallApartment& apartment) {
  const FailedCall entered = apartment.Enter();
  if (entered.call != nullptr) return {std::nullopt, entered};
  ComPtr<INetFwPolicy2> policy;
  const HRESULT created = CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                                           IID_PPV_ARGS(policy.GetAddressOf()));
  if (FAILED(created) || policy == nullptr) {
    return Failed("CoCreateInstance NetFwPolicy2", FAILED(created) ? created : E_POINTER);
  }
  FirewallState state;
  for (const NET_FW_PROFILE_TYPE2 profile : kProfiles) {
    VARIANT_BOOL on = VARIANT_FALSE;
    const HRESULT read = policy->get_FirewallEnabled(profile, &on);
    if (FAILED(read)) return Failed("get_FirewallEnabled", read);
    if (on != VARIANT_FALSE) state.enabled |= static_cast<std::uint32_t>(profile);
  }
  long types = 0;
  const HRESULT current = policy->get_CurrentProfileTypes(&types);
  if (FAILED(current)) return Failed("get_CurrentProfileTypes", current);
  state.active = static_cast<std::uint32_t>(types) & kAllProfiles;
  NET_FW_MODIFY_STATE modify = NET_FW_MODIFY_STATE_OK;
  const HRESULT policy_read = policy->get_LocalPolicyModifyState(&modify);
  if (FAILED(policy_read)) return Failed("get_LocalPolicyModifyState", policy_read);
  state.policy_overrides = modify == NET_FW_MODIFY_STATE_GP_OVERRIDE;
  return {state};
}

}  // namespace corvane
