#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>
#include <wrl/client.h>

#include <utility>

#include "platform/bstr_text_win32.h"
#include "platform/com_owners_win32.h"
#include "platform/firewall_rules.h"

namespace corvane {
namespace {

using Microsoft::WRL::ComPtr;

FailedCall Failure(const char* step, HRESULT result) {
  return {step, static_cast<std::uint32_t>(result), ErrorKind::kResult};
}

// A call that succeeded but handed back no object is a failure too. The
// owner is read once the call has returned.
template <typename Interface>
HRESULT ResultWithObject(HRESULT result, const ComPtr<Interface>& object) {
  return FAILED(result) ? result : object == nullptr ? E_POINTER : result;
}

// One step's time, from the clock's making to its outcome.
class StepClock {
 public:
  FirewallStep Done(FailedCall failure = {}) const { return {failure, GetTickCount() - started_}; }

 private:
  DWORD started_ = GetTickCount();
};

using TextPut = HRESULT (STDMETHODCALLTYPE INetFwRule::*)(BSTR);
using TextGet = HRESULT (STDMETHODCALLTYPE INetFwRule::*)(BSTR*);

// Keeps the first failing step; false once there is one.
bool Keep(FailedCall& failure, const char* step, HRESULT result) {
  if (FAILED(result)) failure = Failure(step, result);
  return SUCCEEDED(result);
}

HRESULT PutText(INetFwRule* rule, TextPut put, TextEncoding encoding, const std::string& text) {
  OwnedBstr value;
  const HRESULT made = MakeBstr(encoding, text, value);
  return FAILED(made) ? made : (rule->*put)(value.Get());
}

// A text property of a stored rule, in the call's encoding (nothing when the
// encoding cannot hold it).
HRESULT GetText(INetFwRule* rule, TextGet get, TextEncoding encoding,
                std::optional<std::string>& text) {
  OwnedBstr value;
  const HRESULT result = (rule->*get)(value.Put());
  if (SUCCEEDED(result)) text = TextFromBstr(encoding, value.Get());
  return result;
}

// The text properties a new rule is given, in the order they are put. An
// empty text is a property left as the new object has it.
struct TextProperty {
  const char* step;
  std::string FirewallRule::*text;
  TextPut put;
};

constexpr TextProperty kBeforeProtocol[] = {
    {"put_Name", &FirewallRule::name, &INetFwRule::put_Name},
    {"put_Description", &FirewallRule::description, &INetFwRule::put_Description},
    {"put_ApplicationName", &FirewallRule::application_name, &INetFwRule::put_ApplicationName},
    {"put_ServiceName", &FirewallRule::service_name, &INetFwRule::put_ServiceName},
};
constexpr TextProperty kAfterProtocol[] = {
    {"put_LocalPorts", &FirewallRule::local_ports, &INetFwRule::put_LocalPorts},
    {"put_RemotePorts", &FirewallRule::remote_ports, &INetFwRule::put_RemotePorts},
    {"put_IcmpTypesAndCodes", &FirewallRule::icmp_types_and_codes,
     &INetFwRule::put_IcmpTypesAndCodes},
    {"put_LocalAddresses", &FirewallRule::local_addresses, &INetFwRule::put_LocalAddresses},
    {"put_RemoteAddresses", &FirewallRule::remote_addresses, &INetFwRule::put_RemoteAddresses},
    {"put_InterfaceTypes", &FirewallRule::interface_types, &INetFwRule::put_InterfaceTypes},
    {"put_Grouping", &FirewallRule::grouping, &INetFwRule::put_Grouping},
};

template <std::size_t kCount>
bool PutTexts(INetFwRule* made, const FirewallRule& rule, const TextProperty (&properties)[kCount],
              TextEncoding encoding, FailedCall& failure) {
  for (const TextProperty& property : properties) {
    const std::string& text = rule.*property.text;
    if (!text.empty() &&
        !Keep(failure, property.step, PutText(made, property.put, encoding, text))) {
      return false;
    }
  }
  return true;
}

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Only INetFwRule2 (Windows 7 on) has it; a firewall without it fails the
// rule rather than adding one that lets less or more through.
HRESULT PutEdgeTraversalOptions(INetFwRule* made, std::int32_t options, FailedCall& failure) {
  ComPtr<INetFwRule2> second;
  const HRESULT asked = ResultWithObject(made->QueryInterface(IID_PPV_ARGS(&second)), second);
  if (!Keep(failure, "QueryInterface INetFwRule2", asked)) return asked;
  const HRESULT put = second->put_EdgeTraversalOptions(options);
  Keep(failure, "put_EdgeTraversalOptions", put);
  return put;
}

// Direction before edge traversal (which only inbound rules have), Protocol
// before the ports and ICMP types (the API refuses them on a rule of any
// protocol); Enabled always, since a new rule object starts disabled.
FailedCall PutProperties(INetFwRule* made, const FirewallRule& rule, TextEncoding encoding) {
  FailedCall failure{};
  const auto direction = static_cast<NET_FW_RULE_DIRECTION>(rule.direction);
  if (!PutTexts(made, rule, kBeforeProtocol, encoding, failure)) return failure;
  if (!Keep(failure, "put_Direction", made->put_Direction(direction))) return failure;
  if (rule.protocol &&
      !Keep(failure, "put_Protocol", made->put_Protocol(static_cast<LONG>(*rule.protocol)))) {
    return failure;
  }
  if (!PutTexts(made, rule, kAfterProtocol, encoding, failure)) return failure;
  if (!Keep(failure, "put_Profiles", made->put_Profiles(rule.profiles))) return failure;
  if (rule.edge_traversal && !Keep(failure, "put_EdgeTraversal",
                                   made->put_EdgeTraversal(AsVariantBool(*rule.edge_traversal)))) {
    return failure;
  }
  if (rule.edge_traversal_options &&
      FAILED(PutEdgeTraversalOptions(made, *rule.edge_traversal_options, failure))) {
    return failure;
  }
  const auto action = static_cast<NET_FW_ACTION>(rule.action);
  if (!Keep(failure, "put_Action", made->put_Action(action))) return failure;
  Keep(failure, "put_Enabled", made->put_Enabled(AsVariantBool(rule.enabled)));
  return failure;
}

// What matching reads of a rule after its name. The ports and ICMP types are
// only asked of rules whose protocol has them; the others have none.
FailedCall ReadProperties(INetFwRule* rule, TextEncoding encoding, StoredRule& stored) {
  FailedCall failure{};
  NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_IN;
  LONG protocol = 0;
  if (!Keep(failure, "get_Direction", rule->get_Direction(&direction))) return failure;
  if (!Keep(failure, "get_ApplicationName",
            GetText(rule, &INetFwRule::get_ApplicationName, encoding, stored.application_name))) {
    return failure;
  }
  if (!Keep(failure, "get_Protocol", rule->get_Protocol(&protocol))) return failure;
  if (!Keep(failure, "get_Grouping",
            GetText(rule, &INetFwRule::get_Grouping, encoding, stored.grouping))) {
    return failure;
  }
  LONG profiles = 0;
  if (!Keep(failure, "get_Profiles", rule->get_Profiles(&profiles))) return failure;
  stored.profiles = static_cast<std::int32_t>(profiles);
  stored.direction = static_cast<RuleDirection>(direction);
  stored.protocol = static_cast<RuleProtocol>(protocol);
  stored.local_ports = std::string();
  stored.icmp_types_and_codes = std::string();
  if (ProtocolHasPorts(stored.protocol) &&
      !Keep(failure, "get_LocalPorts",
            GetText(rule, &INetFwRule::get_LocalPorts, encoding, stored.local_ports))) {
    return failure;
  }
  if (ProtocolHasIcmpTypes(stored.protocol) &&
      !Keep(failure, "get_IcmpTypesAndCodes",
            GetText(rule, &INetFwRule::get_IcmpTypesAndCodes, encoding,
                    stored.icmp_types_and_codes))) {
    return failure;
  }
  stored.properties_read = true;
  return failure;
}

// The enumeration's items, taken a batch at a time: a call for each rule
// would double the read's calls. Each item fetched is cleared (its object
// released) before the next batch and when the batch ends.
class ItemBatch {
 public:
  ItemBatch() {
    for (VARIANT& item : items_) VariantInit(&item);
  }
  ItemBatch(const ItemBatch&) = delete;
  ItemBatch& operator=(const ItemBatch&) = delete;
  ~ItemBatch() { Clear(); }

  // IEnumVARIANT::Next's answer: S_OK for a full batch, S_FALSE for the
  // last, shorter one (perhaps empty).
  HRESULT Fetch(IEnumVARIANT* items) {
    Clear();
    ULONG fetched = 0;
    const HRESULT result = items->Next(kSize, items_, &fetched);
    fetched_ = fetched < kSize ? fetched : kSize;
    return result;
  }
  ULONG Count() const { return fetched_; }
  const VARIANT& operator[](ULONG at) const { return items_[at]; }

 private:
  static constexpr ULONG kSize = 64;

  void Clear() {
    for (ULONG at = 0; at < fetched_; ++at) VariantClear(&items_[at]);
    fetched_ = 0;
  }

  VARIANT items_[kSize];
  ULONG fetched_ = 0;
};

// The rule a collection's item holds, whichever of its two object forms.
HRESULT RuleOfItem(const VARIANT& item, ComPtr<INetFwRule>& rule) {
  IUnknown* object = nullptr;
  if (V_VT(&item) == VT_DISPATCH) object = V_DISPATCH(&item);
  if (V_VT(&item) == VT_UNKNOWN) object = V_UNKNOWN(&item);
  if (object == nullptr) return DISP_E_TYPEMISMATCH;
  return ResultWithObject(object->QueryInterface(IID_PPV_ARGS(&rule)), rule);
}

class ComFirewallRules final : public FirewallRules {
 public:
  explicit ComFirewallRules(TextEncoding encoding) : encoding_(encoding) {}

  FailedCall Open(CallApartment& apartment) {
    const FailedCall entered = apartment.Enter();
    if (entered.call != nullptr) return entered;
    HRESULT result = CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&policy_));
    result = ResultWithObject(result, policy_);
    if (FAILED(result)) return Failure("CoCreateInstance NetFwPolicy2", result);
    result = ResultWithObject(policy_->get_Rules(&rules_), rules_);
    if (FAILED(result)) return Failure("get_Rules", result);
    return {};
  }

  FirewallStep ReadRules(std::vector<StoredRule>& rules, const RuleNameFilter& wanted) override {
    const StepClock clock;
    rules.clear();
    live_.clear();
    const FailedCall failure = Enumerate(rules, wanted);
    if (failure.call != nullptr) {
      rules.clear();
      live_.clear();
    }
    return clock.Done(failure);
  }

  FirewallStep Add(const FirewallRule& rule) override {
    const StepClock clock;
    ComPtr<INetFwRule> made;
    HRESULT result =
        CoCreateInstance(__uuidof(NetFwRule), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made));
    result = ResultWithObject(result, made);
    if (FAILED(result)) return clock.Done(Failure("CoCreateInstance NetFwRule", result));
    const FailedCall put = PutProperties(made.Get(), rule, encoding_);
    if (put.call != nullptr) return clock.Done(put);
    result = rules_->Add(made.Get());
    return clock.Done(FAILED(result) ? Failure("Add", result) : FailedCall{});
  }

  FirewallStep RenameStored(std::size_t index, const std::string& new_name) override {
    const StepClock clock;
    if (index >= live_.size() || live_[index] == nullptr) {
      return clock.Done(Failure("put_Name", E_INVALIDARG));
    }
    return clock.Done(Rename(live_[index].Get(), new_name));
  }

  FirewallStep RenameNamed(const std::string& unique_name, const std::string& new_name) override {
    const StepClock clock;
    OwnedBstr name;
    HRESULT result = MakeBstr(encoding_, unique_name, name);
    ComPtr<INetFwRule> rule;
    if (SUCCEEDED(result)) result = ResultWithObject(rules_->Item(name.Get(), &rule), rule);
    if (FAILED(result)) return clock.Done(Failure("Item", result));
    return clock.Done(Rename(rule.Get(), new_name));
  }

  FirewallStep Remove(const std::string& name) override {
    const StepClock clock;
    OwnedBstr text;
    HRESULT result = MakeBstr(encoding_, name, text);
    if (SUCCEEDED(result)) result = rules_->Remove(text.Get());
    return clock.Done(FAILED(result) ? Failure("Remove", result) : FailedCall{});
  }

  std::optional<std::int32_t> LocalPolicyModifyState() override {
    NET_FW_MODIFY_STATE state = NET_FW_MODIFY_STATE_OK;
    if (FAILED(policy_->get_LocalPolicyModifyState(&state))) return std::nullopt;
    return static_cast<std::int32_t>(state);
  }

  FirewallStep EnableRuleGroup(std::int32_t profiles, const std::string& group,
                               bool enable) override {
    const StepClock clock;
    OwnedBstr name;
    HRESULT result = MakeBstr(encoding_, group, name);
    if (SUCCEEDED(result)) {
      result = policy_->EnableRuleGroup(profiles, name.Get(), AsVariantBool(enable));
    }
    // S_FALSE: the firewall knows no such group, and changed nothing.
    return clock.Done(result != S_OK ? Failure("EnableRuleGroup", result) : FailedCall{});
  }

  FirewallStep IsRuleGroupEnabled(std::int32_t profiles, const std::string& group,
                                  bool& enabled) override {
    const StepClock clock;
    OwnedBstr name;
    HRESULT result = MakeBstr(encoding_, group, name);
    VARIANT_BOOL answer = VARIANT_FALSE;
    if (SUCCEEDED(result)) result = policy_->IsRuleGroupEnabled(profiles, name.Get(), &answer);
    if (result != S_OK) return clock.Done(Failure("IsRuleGroupEnabled", result));
    enabled = answer != VARIANT_FALSE;
    return clock.Done();
  }

 private:
  FailedCall Enumerate(std::vector<StoredRule>& rules, const RuleNameFilter& wanted) {
    ComPtr<IUnknown> unknown;
    HRESULT result = ResultWithObject(rules_->get__NewEnum(&unknown), unknown);
    if (FAILED(result)) return Failure("_NewEnum", result);
    ComPtr<IEnumVARIANT> items;
    result = ResultWithObject(unknown.As(&items), items);
    if (FAILED(result)) return Failure("QueryInterface IEnumVARIANT", result);
    ItemBatch batch;
    for (;;) {
      // A failing Next is a failed read, never the end of the rules.
      result = batch.Fetch(items.Get());
      if (FAILED(result)) return Failure("IEnumVARIANT::Next", result);
      for (ULONG at = 0; at < batch.Count(); ++at) {
        const FailedCall failure = ReadItem(batch[at], wanted, rules);
        if (failure.call != nullptr) return failure;
      }
      if (result != S_OK || batch.Count() == 0) return {};
    }
  }

  // The item's name, and its other properties when the name is wanted; only
  // then is its rule object kept, live, for a rename.
  FailedCall ReadItem(const VARIANT& item, const RuleNameFilter& wanted,
                      std::vector<StoredRule>& rules) {
    ComPtr<INetFwRule> rule;
    const HRESULT result = RuleOfItem(item, rule);
    if (FAILED(result)) return Failure("QueryInterface INetFwRule", result);
    StoredRule& stored = rules.emplace_back();
    ComPtr<INetFwRule>& live = live_.emplace_back();
    FailedCall failure{};
    if (!Keep(failure, "get_Name",
              GetText(rule.Get(), &INetFwRule::get_Name, encoding_, stored.name))) {
      return failure;
    }
    if (!stored.name || !wanted(*stored.name)) return {};
    failure = ReadProperties(rule.Get(), encoding_, stored);
    if (failure.call == nullptr) live = std::move(rule);
    return failure;
  }

  FailedCall Rename(INetFwRule* rule, const std::string& new_name) {
    FailedCall failure{};
    Keep(failure, "put_Name", PutText(rule, &INetFwRule::put_Name, encoding_, new_name));
    return failure;
  }

  TextEncoding encoding_;
  ComPtr<INetFwPolicy2> policy_;
  ComPtr<INetFwRules> rules_;
  // The rules the last ReadRules gave, by index, live (a put on one changes
  // the store); none where only the name was read.
  std::vector<ComPtr<INetFwRule>> live_;
};

}  // namespace

FirewallOpening OpenFirewallRules(TextEncoding encoding, CallApartment& apartment) {
  auto rules = std::make_unique<ComFirewallRules>(encoding);
  const FailedCall failure = rules->Open(apartment);
  if (failure.call != nullptr) return {nullptr, failure};
  return {std::move(rules), {}};
}

}  // namespace corvane
