// The tests' own firewall, an in-process server for NetFwPolicy2 and
// NetFwRule: registered in the throwaway prefix in place of Wine's, it
// answers get_CurrentProfileTypes, get_FirewallEnabled and
// get_LocalPolicyModifyState as the test
// asks, keeps its rules in the store CORVANE_FAKE_NETFW_STORE names, and
// counts what COM did with it. Everything else is E_NOTIMPL.
#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_netfw_server.h"
#include "fake_netfw_state.h"

namespace {

using corvane::test::StepResult;

LONG objects_created = 0;
LONG objects_alive = 0;
LONG profile_reads = 0;
int apartment_at_read = -2;
int apartment_at_rules = -2;

int CurrentApartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return -1;
  return static_cast<int>(type);
}

HRESULT Answer(LONG* profile) {
  char answer[64] = {};
  if (GetEnvironmentVariableA(kFakeNetFwAnswerVariable, answer, sizeof(answer)) == 0) {
    return E_UNEXPECTED;
  }
  if (std::strncmp(answer, "mask:", 5) == 0) {
    *profile = std::strtol(answer + 5, nullptr, 0);
    return S_OK;
  }
  if (std::strncmp(answer, "hresult:", 8) == 0) {
    return static_cast<HRESULT>(std::strtoul(answer + 8, nullptr, 0));
  }
  return E_UNEXPECTED;
}

class FakePolicy final : public INetFwPolicy2 {
 public:
  FakePolicy() {
    InterlockedIncrement(&objects_created);
    InterlockedIncrement(&objects_alive);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, __uuidof(INetFwPolicy2))) {
      *object = static_cast<INetFwPolicy2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      InterlockedDecrement(&objects_alive);
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE get_CurrentProfileTypes(LONG* profile) override {
    const HRESULT chosen = StepResult("get_CurrentProfileTypes");
    if (FAILED(chosen)) return chosen;
    InterlockedIncrement(&profile_reads);
    apartment_at_read = CurrentApartment();
    if (profile == nullptr) return E_POINTER;
    return Answer(profile);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_FirewallEnabled(NET_FW_PROFILE_TYPE2 profile,
                                                VARIANT_BOOL* enabled) override {
    if (enabled == nullptr) return E_POINTER;
    const HRESULT chosen = StepResult("get_FirewallEnabled");
    if (FAILED(chosen)) return chosen;
    char answer[64] = {};
    if (GetEnvironmentVariableA(corvane::test::kFakeNetFwEnabledVariable, answer, sizeof(answer)) ==
        0) {
      return E_NOTIMPL;
    }
    if (std::strncmp(answer, "hresult:", 8) == 0) {
      return static_cast<HRESULT>(std::strtoul(answer + 8, nullptr, 0));
    }
    if (std::strncmp(answer, "mask:", 5) != 0) return E_UNEXPECTED;
    const long mask = std::strtol(answer + 5, nullptr, 0);
    *enabled = (mask & profile) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_FirewallEnabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ExcludedInterfaces(NET_FW_PROFILE_TYPE2, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_ExcludedInterfaces(NET_FW_PROFILE_TYPE2, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2,
                                                       VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2,
                                                       VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_NotificationsDisabled(NET_FW_PROFILE_TYPE2,
                                                      VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_NotificationsDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE
  get_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE
  put_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  // Without a store this firewall has no rules to give, as Wine's has none.
  HRESULT STDMETHODCALLTYPE get_Rules(INetFwRules** rules) override {
    apartment_at_rules = CurrentApartment();
    if (rules == nullptr) return E_POINTER;
    *rules = nullptr;
    const HRESULT chosen = StepResult("get_Rules");
    if (FAILED(chosen)) return chosen;
    if (!corvane::test::FakeStorePath()) return E_NOTIMPL;
    *rules = corvane::test::NewFakeRules();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ServiceRestriction(INetFwServiceRestriction**) override {
    return E_NOTIMPL;
  }
  // As Windows documents them: every rule of the group (its Grouping as
  // stored, in any letter case) whose profiles meet the mask. Without a
  // store, E_NOTIMPL, as Wine's.
  HRESULT STDMETHODCALLTYPE EnableRuleGroup(LONG profiles, BSTR group,
                                            VARIANT_BOOL enable) override {
    const HRESULT chosen = StepResult("EnableRuleGroup");
    if (FAILED(chosen)) return chosen;
    if (!corvane::test::FakeStorePath()) return E_NOTIMPL;
    const std::string name = corvane::test::Utf8(group);
    return corvane::test::ChangeStore([&](corvane::test::FakeStore& store) {
      HRESULT found = S_FALSE;  // the requested group does not exist
      for (corvane::test::StoredFakeRule& stored : store.rules) {
        if (corvane::test::SameRuleName(stored.rule.grouping, name)) found = S_OK;
        if (corvane::test::SameRuleName(stored.rule.grouping, name) &&
            (stored.rule.profiles & profiles) != 0) {
          stored.rule.enabled = enable != VARIANT_FALSE;
        }
      }
      return found;
    });
  }
  HRESULT STDMETHODCALLTYPE IsRuleGroupEnabled(LONG profiles, BSTR group,
                                               VARIANT_BOOL* enabled) override {
    if (enabled == nullptr) return E_POINTER;
    const HRESULT chosen = StepResult("IsRuleGroupEnabled");
    if (FAILED(chosen)) return chosen;
    if (!corvane::test::FakeStorePath()) return E_NOTIMPL;
    corvane::test::FakeStore store;
    const HRESULT read = corvane::test::ReadStore(store);
    if (FAILED(read)) return read;
    const std::string name = corvane::test::Utf8(group);
    bool all = true;
    bool found = false;
    for (const corvane::test::StoredFakeRule& stored : store.rules) {
      found = found || corvane::test::SameRuleName(stored.rule.grouping, name);
      if (corvane::test::SameRuleName(stored.rule.grouping, name) &&
          (stored.rule.profiles & profiles) != 0 && !stored.rule.enabled) {
        all = false;
      }
    }
    *enabled = all ? VARIANT_TRUE : VARIANT_FALSE;
    return found ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE RestoreLocalFirewallDefaults() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DefaultInboundAction(NET_FW_PROFILE_TYPE2,
                                                     NET_FW_ACTION*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultInboundAction(NET_FW_PROFILE_TYPE2, NET_FW_ACTION) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultOutboundAction(NET_FW_PROFILE_TYPE2,
                                                      NET_FW_ACTION*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultOutboundAction(NET_FW_PROFILE_TYPE2,
                                                      NET_FW_ACTION) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IsRuleGroupCurrentlyEnabled(BSTR, VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_LocalPolicyModifyState(NET_FW_MODIFY_STATE* state) override {
    const HRESULT chosen = StepResult("get_LocalPolicyModifyState");
    if (FAILED(chosen)) return chosen;
    if (state == nullptr) return E_POINTER;
    char answer[64] = {};
    if (GetEnvironmentVariableA(corvane::test::kFakeNetFwModifyStateVariable, answer,
                                sizeof(answer)) == 0) {
      *state = NET_FW_MODIFY_STATE_OK;
      return S_OK;
    }
    if (std::strncmp(answer, "hresult:", 8) == 0) {
      return static_cast<HRESULT>(std::strtoul(answer + 8, nullptr, 0));
    }
    *state = static_cast<NET_FW_MODIFY_STATE>(std::strtol(answer, nullptr, 0));
    return S_OK;
  }

 private:
  ~FakePolicy() = default;
  LONG references_ = 1;
};

// One static factory per class for the life of the DLL; each creation may
// fail on demand, as CoCreateInstance would.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  explicit Factory(bool makes_rules) : makes_rules_(makes_rules) {}

  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    const HRESULT chosen = StepResult(makes_rules_ ? "NetFwRule" : "NetFwPolicy2");
    if (FAILED(chosen)) return chosen;
    IUnknown* made = makes_rules_ ? static_cast<IUnknown*>(corvane::test::NewFakeRule(0, {}))
                                  : static_cast<IUnknown*>(new FakePolicy);
    const HRESULT result = made->QueryInterface(riid, object);
    made->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  bool makes_rules_;
};

Factory policy_factory(false);
Factory rule_factory(true);

}  // namespace

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (IsEqualCLSID(clsid, __uuidof(NetFwPolicy2))) {
    return policy_factory.QueryInterface(riid, object);
  }
  if (IsEqualCLSID(clsid, __uuidof(NetFwRule))) return rule_factory.QueryInterface(riid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Kept loaded: the test host holds it too, to read its counts.
extern "C" HRESULT __stdcall DllCanUnloadNow() { return S_FALSE; }

extern "C" void __stdcall FakeNetFwReadState(FakeNetFwState* state) {
  state->objects_created = objects_created;
  state->objects_alive = objects_alive;
  state->profile_reads = profile_reads;
  state->apartment_at_read = apartment_at_read;
  state->firewall_objects_alive = corvane::test::firewall_objects_alive;
  state->apartment_at_rules = apartment_at_rules;
}

extern "C" long __stdcall FakeNetFwCalls(const char* step) {
  return corvane::test::CallsMade(step);
}

extern "C" void __stdcall FakeNetFwReset() {
  corvane::test::ResetCallsMade();
  objects_created = 0;
  profile_reads = 0;
  apartment_at_read = -2;
  apartment_at_rules = -2;
}
