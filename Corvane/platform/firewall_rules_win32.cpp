#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>
#include <wrl/client.h>

#include <utility>

#include "platform/bstr_text_win32.h"
#include "platform/com_apartment_win32.h"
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

// A sequence of puts on one rule object that stops at the first failure and
// keeps its step's name.
class PropertyPuts {
 public:
  explicit PropertyPuts(TextEncoding encoding) : encoding_(encoding) {}

  template <typename Call>
  void Put(const char* step, Call call) {
    if (failure_.call != nullptr) return;
    const HRESULT result = call();
    if (FAILED(result)) failure_ = Failure(step, result);
  }
  // An empty text is a property left as the object has it.
  template <typename Call>
  void PutText(const char* step, const std::string& text, Call call) {
    if (text.empty()) return;
    Put(step, [&] {
      OwnedBstr value;
      const HRESULT made = MakeBstr(encoding_, text, value);
      return FAILED(made) ? made : call(value.Get());
    });
  }
  FailedCall Failed() const { return failure_; }

 private:
  TextEncoding encoding_;
  FailedCall failure_{};
};

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Protocol before the ports and ICMP types (the API refuses them on a rule of
// any protocol), Direction before edge traversal (which only inbound rules
// have); Enabled always, since a new rule object starts disabled.
FailedCall PutProperties(INetFwRule* made, const FirewallRule& rule, TextEncoding encoding) {
  PropertyPuts puts(encoding);
  puts.PutText("put_Name", rule.name, [&](BSTR text) { return made->put_Name(text); });
  puts.PutText("put_Description", rule.description,
               [&](BSTR text) { return made->put_Description(text); });
  puts.PutText("put_ApplicationName", rule.application_name,
               [&](BSTR text) { return made->put_ApplicationName(text); });
  puts.PutText("put_ServiceName", rule.service_name,
               [&](BSTR text) { return made->put_ServiceName(text); });
  puts.Put("put_Direction",
           [&] { return made->put_Direction(static_cast<NET_FW_RULE_DIRECTION>(rule.direction)); });
  if (rule.protocol) {
    puts.Put("put_Protocol", [&] { return made->put_Protocol(*rule.protocol); });
  }
  puts.PutText("put_LocalPorts", rule.local_ports,
               [&](BSTR text) { return made->put_LocalPorts(text); });
  puts.PutText("put_RemotePorts", rule.remote_ports,
               [&](BSTR text) { return made->put_RemotePorts(text); });
  puts.PutText("put_IcmpTypesAndCodes", rule.icmp_types_and_codes,
               [&](BSTR text) { return made->put_IcmpTypesAndCodes(text); });
  puts.PutText("put_LocalAddresses", rule.local_addresses,
               [&](BSTR text) { return made->put_LocalAddresses(text); });
  puts.PutText("put_RemoteAddresses", rule.remote_addresses,
               [&](BSTR text) { return made->put_RemoteAddresses(text); });
  puts.PutText("put_InterfaceTypes", rule.interface_types,
               [&](BSTR text) { return made->put_InterfaceTypes(text); });
  puts.PutText("put_Grouping", rule.grouping, [&](BSTR text) { return made->put_Grouping(text); });
  puts.Put("put_Profiles", [&] { return made->put_Profiles(rule.profiles); });
  if (rule.edge_traversal) {
    puts.Put("put_EdgeTraversal",
             [&] { return made->put_EdgeTraversal(AsVariantBool(*rule.edge_traversal)); });
  }
  if (rule.edge_traversal_options) {
    // Only INetFwRule2 has it (Windows 7 on); a firewall without it fails the
    // rule rather than adding one that lets less or more through.
    ComPtr<INetFwRule2> second;
    puts.Put("QueryInterface INetFwRule2",
             [&] { return ResultWithObject(made->QueryInterface(IID_PPV_ARGS(&second)), second); });
    puts.Put("put_EdgeTraversalOptions",
             [&] { return second->put_EdgeTraversalOptions(*rule.edge_traversal_options); });
  }
  puts.Put("put_Action", [&] { return made->put_Action(static_cast<NET_FW_ACTION>(rule.action)); });
  puts.Put("put_Enabled", [&] { return made->put_Enabled(AsVariantBool(rule.enabled)); });
  return puts.Failed();
}

// A text property of a stored rule, in the call's encoding (nothing when the
// encoding cannot hold it).
template <typename Get>
HRESULT GetText(TextEncoding encoding, std::optional<std::string>& text, Get get) {
  OwnedBstr value;
  const HRESULT result = get(value.Put());
  if (SUCCEEDED(result)) text = TextFromBstr(encoding, value.Get());
  return result;
}

bool HasPorts(std::int32_t protocol) { return protocol == 6 || protocol == 17; }
bool HasIcmpTypes(std::int32_t protocol) { return protocol == 1 || protocol == 58; }

// What matching reads of one stored rule. The ports and ICMP types are only
// asked of rules whose protocol has them; the others have none.
FailedCall ReadStoredRule(INetFwRule* rule, TextEncoding encoding, StoredRule& stored) {
  HRESULT result = GetText(encoding, stored.name, [&](BSTR* text) { return rule->get_Name(text); });
  if (FAILED(result)) return Failure("get_Name", result);
  NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_IN;
  result = rule->get_Direction(&direction);
  if (FAILED(result)) return Failure("get_Direction", result);
  stored.direction = static_cast<std::int32_t>(direction);
  result = GetText(encoding, stored.application_name,
                   [&](BSTR* text) { return rule->get_ApplicationName(text); });
  if (FAILED(result)) return Failure("get_ApplicationName", result);
  LONG protocol = 0;
  result = rule->get_Protocol(&protocol);
  if (FAILED(result)) return Failure("get_Protocol", result);
  stored.protocol = static_cast<std::int32_t>(protocol);
  stored.local_ports = std::string();
  if (HasPorts(stored.protocol)) {
    result = GetText(encoding, stored.local_ports,
                     [&](BSTR* text) { return rule->get_LocalPorts(text); });
    if (FAILED(result)) return Failure("get_LocalPorts", result);
  }
  stored.icmp_types_and_codes = std::string();
  if (HasIcmpTypes(stored.protocol)) {
    result = GetText(encoding, stored.icmp_types_and_codes,
                     [&](BSTR* text) { return rule->get_IcmpTypesAndCodes(text); });
    if (FAILED(result)) return Failure("get_IcmpTypesAndCodes", result);
  }
  return {};
}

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

  FailedCall Open() {
    if (!apartment_.Usable()) return Failure("CoInitializeEx", apartment_.Result());
    HRESULT result = CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&policy_));
    result = ResultWithObject(result, policy_);
    if (FAILED(result)) return Failure("CoCreateInstance NetFwPolicy2", result);
    result = ResultWithObject(policy_->get_Rules(&rules_), rules_);
    if (FAILED(result)) return Failure("get_Rules", result);
    return {};
  }

  FirewallStep ReadRules(std::vector<StoredRule>& rules) override {
    const StepClock clock;
    rules.clear();
    live_.clear();
    const FailedCall failure = Enumerate(rules);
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
    if (index >= live_.size()) return clock.Done(Failure("put_Name", E_INVALIDARG));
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

 private:
  FailedCall Enumerate(std::vector<StoredRule>& rules) {
    ComPtr<IUnknown> unknown;
    HRESULT result = ResultWithObject(rules_->get__NewEnum(&unknown), unknown);
    if (FAILED(result)) return Failure("_NewEnum", result);
    ComPtr<IEnumVARIANT> items;
    result = ResultWithObject(unknown.As(&items), items);
    if (FAILED(result)) return Failure("QueryInterface IEnumVARIANT", result);
    for (;;) {
      OwnedVariant item;
      ULONG fetched = 0;
      result = items->Next(1, item.Put(), &fetched);
      if (FAILED(result)) return Failure("IEnumVARIANT::Next", result);
      if (result != S_OK || fetched == 0) return {};
      ComPtr<INetFwRule> rule;
      result = RuleOfItem(item.Get(), rule);
      if (FAILED(result)) return Failure("QueryInterface INetFwRule", result);
      StoredRule stored;
      const FailedCall failure = ReadStoredRule(rule.Get(), encoding_, stored);
      if (failure.call != nullptr) return failure;
      rules.push_back(std::move(stored));
      live_.push_back(std::move(rule));
    }
  }

  FailedCall Rename(INetFwRule* rule, const std::string& new_name) {
    PropertyPuts puts(encoding_);
    puts.Put("put_Name", [&] {
      OwnedBstr name;
      const HRESULT made = MakeBstr(encoding_, new_name, name);
      return FAILED(made) ? made : rule->put_Name(name.Get());
    });
    return puts.Failed();
  }

  TextEncoding encoding_;
  // Declared first so that it ends last, after every object of the firewall.
  ComApartment apartment_;
  ComPtr<INetFwPolicy2> policy_;
  ComPtr<INetFwRules> rules_;
  // The rules the last ReadRules gave, live: a put on one changes the store.
  std::vector<ComPtr<INetFwRule>> live_;
};

}  // namespace

FirewallOpening OpenFirewallRules(TextEncoding encoding) {
  auto rules = std::make_unique<ComFirewallRules>(encoding);
  const FailedCall failure = rules->Open();
  if (failure.call != nullptr) return {nullptr, failure};
  return {std::move(rules), {}};
}

}  // namespace corvane
