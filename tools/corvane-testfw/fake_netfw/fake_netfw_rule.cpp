// The test firewall's rule object, with the checks the API documents: ports
// only on a TCP or UDP rule, ICMP types only on an ICMP one, each property's
// values within their range.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "fake_netfw_server.h"

namespace corvane::test {
namespace {

bool HasPorts(long protocol) { return protocol == 6 || protocol == 17; }
bool HasIcmpTypes(long protocol) { return protocol == 1 || protocol == 58; }

bool IsInterfaceTypeList(const std::string& text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma - start);
    bool known = false;
    for (const char* type : {"All", "Lan", "Wireless", "RemoteAccess"}) {
      known = known || SameRuleName(item, type);
    }
    if (!known) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The firewall keeps ports as 16-bit ranges and gives them back in decimal,
// a range of one port as the port: "80" for a rule made with "0080" or
// "80-80". Words (RPC, "*") come back as they were put.
std::string PortsAsKept(const std::string& ports) {
  if (ports.empty()) return ports;
  std::istringstream items(ports);
  std::string item;
  std::string kept;
  bool first = true;
  while (std::getline(items, item, ',')) {
    kept += first ? "" : ",";
    first = false;
    unsigned long low = 0;
    unsigned long high = 0;
    char dash = 0;
    std::istringstream range(item);
    const bool digits = !item.empty() && item.find_first_not_of("0123456789-") == std::string::npos;
    if (digits && (range >> low) &&
        (range.eof() || ((range >> dash) && dash == '-' && (range >> high) && range.eof()))) {
      if (dash == 0) high = low;
      if (low <= 65535 && high <= 65535) {
        kept += std::to_string(low) + (high == low ? "" : "-" + std::to_string(high));
        continue;
      }
    }
    kept += item;
  }
  if (ports.back() == ',') kept += ',';  // getline drops a trailing empty item
  return kept;
}

HRESULT GiveText(const char* step, const std::string& text, BSTR* out) {
  const HRESULT chosen = StepResult(step);
  if (FAILED(chosen)) return chosen;
  if (out == nullptr) return E_POINTER;
  // A property that has no text is a null BSTR, as Windows gives it.
  *out = text.empty() ? nullptr : NewBstr(text);
  return text.empty() || *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

template <typename Value, typename Out>
HRESULT Give(const char* step, Value value, Out* out) {
  const HRESULT chosen = StepResult(step);
  if (FAILED(chosen)) return chosen;
  if (out == nullptr) return E_POINTER;
  *out = static_cast<Out>(value);
  return S_OK;
}

HRESULT Checked(bool valid) { return valid ? S_OK : E_INVALIDARG; }

class FakeRuleObject final : public FakeDispatch<INetFwRule2> {
 public:
  FakeRuleObject(long id, const FakeRule& rule) : id_(id), rule_(rule) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, __uuidof(INetFwRule2))) {
      const HRESULT chosen = StepResult("INetFwRule2");
      if (FAILED(chosen)) return chosen;
    } else if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) &&
               !IsEqualIID(riid, __uuidof(INetFwRule))) {
      return E_NOINTERFACE;
    }
    *object = static_cast<INetFwRule2*>(this);
    AddRef();
    return S_OK;
  }

  const FakeRule& Properties() const { return rule_; }

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    return GiveText("get_Name", rule_.name, out);
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR text) override {
    return Change("put_Name", [&](FakeRule& rule) {
      rule.name = Utf8(text);
      return Checked(!rule.name.empty());
    });
  }
  HRESULT STDMETHODCALLTYPE get_Description(BSTR* out) override {
    return GiveText("get_Description", rule_.description, out);
  }
  HRESULT STDMETHODCALLTYPE put_Description(BSTR text) override {
    return PutText("put_Description", &FakeRule::description, text);
  }
  HRESULT STDMETHODCALLTYPE get_ApplicationName(BSTR* out) override {
    return GiveText("get_ApplicationName", rule_.application_name, out);
  }
  HRESULT STDMETHODCALLTYPE put_ApplicationName(BSTR text) override {
    return PutText("put_ApplicationName", &FakeRule::application_name, text);
  }
  HRESULT STDMETHODCALLTYPE get_ServiceName(BSTR* out) override {
    return GiveText("get_ServiceName", rule_.service_name, out);
  }
  HRESULT STDMETHODCALLTYPE put_ServiceName(BSTR text) override {
    return PutText("put_ServiceName", &FakeRule::service_name, text);
  }
  HRESULT STDMETHODCALLTYPE get_Protocol(LONG* out) override {
    return Give("get_Protocol", rule_.protocol, out);
  }
  // A protocol without ports (or ICMP types) is refused while the rule has
  // them, as a port is refused on a rule of another protocol.
  HRESULT STDMETHODCALLTYPE put_Protocol(LONG protocol) override {
    return Change("put_Protocol", [&](FakeRule& rule) {
      rule.protocol = protocol;
      const bool ports_fit =
          HasPorts(protocol) || (rule.local_ports.empty() && rule.remote_ports.empty());
      const bool icmp_fits = HasIcmpTypes(protocol) || rule.icmp_types_and_codes.empty();
      return Checked(protocol >= 0 && protocol <= 256 && ports_fit && icmp_fits);
    });
  }
  HRESULT STDMETHODCALLTYPE get_LocalPorts(BSTR* out) override {
    return GiveText("get_LocalPorts", PortsAsKept(rule_.local_ports), out);
  }
  HRESULT STDMETHODCALLTYPE put_LocalPorts(BSTR text) override {
    return Change("put_LocalPorts", [&](FakeRule& rule) {
      rule.local_ports = Utf8(text);
      return Checked(rule.local_ports.empty() || HasPorts(rule.protocol));
    });
  }
  HRESULT STDMETHODCALLTYPE get_RemotePorts(BSTR* out) override {
    return GiveText("get_RemotePorts", PortsAsKept(rule_.remote_ports), out);
  }
  HRESULT STDMETHODCALLTYPE put_RemotePorts(BSTR text) override {
    return Change("put_RemotePorts", [&](FakeRule& rule) {
      rule.remote_ports = Utf8(text);
      return Checked(rule.remote_ports.empty() || HasPorts(rule.protocol));
    });
  }
  HRESULT STDMETHODCALLTYPE get_LocalAddresses(BSTR* out) override {
    return GiveText("get_LocalAddresses", rule_.local_addresses, out);
  }
  HRESULT STDMETHODCALLTYPE put_LocalAddresses(BSTR text) override {
    return PutText("put_LocalAddresses", &FakeRule::local_addresses, text);
  }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR* out) override {
    return GiveText("get_RemoteAddresses", rule_.remote_addresses, out);
  }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR text) override {
    return PutText("put_RemoteAddresses", &FakeRule::remote_addresses, text);
  }
  HRESULT STDMETHODCALLTYPE get_IcmpTypesAndCodes(BSTR* out) override {
    return GiveText("get_IcmpTypesAndCodes", rule_.icmp_types_and_codes, out);
  }
  HRESULT STDMETHODCALLTYPE put_IcmpTypesAndCodes(BSTR text) override {
    return Change("put_IcmpTypesAndCodes", [&](FakeRule& rule) {
      rule.icmp_types_and_codes = Utf8(text);
      return Checked(rule.icmp_types_and_codes.empty() || HasIcmpTypes(rule.protocol));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Direction(NET_FW_RULE_DIRECTION* out) override {
    return Give("get_Direction", rule_.direction, out);
  }
  HRESULT STDMETHODCALLTYPE put_Direction(NET_FW_RULE_DIRECTION direction) override {
    return Change("put_Direction", [&](FakeRule& rule) {
      rule.direction = direction;
      return Checked(direction == NET_FW_RULE_DIR_IN || direction == NET_FW_RULE_DIR_OUT);
    });
  }
  HRESULT STDMETHODCALLTYPE get_Interfaces(VARIANT*) override {
    const HRESULT chosen = StepResult("get_Interfaces");
    return FAILED(chosen) ? chosen : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_Interfaces(VARIANT) override {
    const HRESULT chosen = StepResult("put_Interfaces");
    return FAILED(chosen) ? chosen : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_InterfaceTypes(BSTR* out) override {
    return GiveText("get_InterfaceTypes", rule_.interface_types, out);
  }
  HRESULT STDMETHODCALLTYPE put_InterfaceTypes(BSTR text) override {
    return Change("put_InterfaceTypes", [&](FakeRule& rule) {
      rule.interface_types = Utf8(text);
      return Checked(IsInterfaceTypeList(rule.interface_types));
    });
  }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* out) override {
    return Give("get_Enabled", rule_.enabled ? VARIANT_TRUE : VARIANT_FALSE, out);
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
    return Change("put_Enabled", [&](FakeRule& rule) {
      rule.enabled = enabled != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Grouping(BSTR* out) override {
    return GiveText("get_Grouping", rule_.grouping, out);
  }
  HRESULT STDMETHODCALLTYPE put_Grouping(BSTR text) override {
    return PutText("put_Grouping", &FakeRule::grouping, text);
  }
  HRESULT STDMETHODCALLTYPE get_Profiles(LONG* out) override {
    return Give("get_Profiles", rule_.profiles, out);
  }
  HRESULT STDMETHODCALLTYPE put_Profiles(LONG profiles) override {
    return Change("put_Profiles", [&](FakeRule& rule) {
      rule.profiles = profiles;
      return Checked(profiles == NET_FW_PROFILE2_ALL || (profiles > 0 && (profiles & ~7) == 0));
    });
  }
  HRESULT STDMETHODCALLTYPE get_EdgeTraversal(VARIANT_BOOL* out) override {
    return Give("get_EdgeTraversal", rule_.edge_traversal ? VARIANT_TRUE : VARIANT_FALSE, out);
  }
  HRESULT STDMETHODCALLTYPE put_EdgeTraversal(VARIANT_BOOL enabled) override {
    return Change("put_EdgeTraversal", [&](FakeRule& rule) {
      rule.edge_traversal = enabled != VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Action(NET_FW_ACTION* out) override {
    return Give("get_Action", rule_.action, out);
  }
  HRESULT STDMETHODCALLTYPE put_Action(NET_FW_ACTION action) override {
    return Change("put_Action", [&](FakeRule& rule) {
      rule.action = action;
      return Checked(action == NET_FW_ACTION_BLOCK || action == NET_FW_ACTION_ALLOW);
    });
  }
  HRESULT STDMETHODCALLTYPE get_EdgeTraversalOptions(LONG* out) override {
    return Give("get_EdgeTraversalOptions", rule_.edge_traversal_options, out);
  }
  HRESULT STDMETHODCALLTYPE put_EdgeTraversalOptions(LONG options) override {
    return Change("put_EdgeTraversalOptions", [&](FakeRule& rule) {
      rule.edge_traversal_options = options;
      return Checked(options >= 0 && options <= 3);
    });
  }

 private:
  // A text that the API takes as it is.
  HRESULT PutText(const char* step, std::string FakeRule::*property, BSTR text) {
    return Change(step, [&](FakeRule& rule) {
      rule.*property = Utf8(text);
      return S_OK;
    });
  }

  // A put checks the value against the rule as it is; a refused one leaves
  // the rule unchanged. On a live rule it changes the stored one at once.
  template <typename Apply>
  HRESULT Change(const char* step, Apply apply) {
    const HRESULT chosen = StepResult(step);
    if (FAILED(chosen)) return chosen;
    if (id_ == 0) {
      FakeRule changed = rule_;
      const HRESULT result = apply(changed);
      if (SUCCEEDED(result)) rule_ = changed;
      return result;
    }
    return ChangeStore([&](FakeStore& store) {
      const auto stored = std::find_if(store.rules.begin(), store.rules.end(),
                                       [&](const StoredFakeRule& each) { return each.id == id_; });
      if (stored == store.rules.end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
      FakeRule changed = stored->rule;
      const HRESULT result = apply(changed);
      if (FAILED(result)) return result;
      stored->rule = changed;
      rule_ = changed;
      return result;
    });
  }

  long id_;
  FakeRule rule_;
};

}  // namespace

bool PropertiesOf(INetFwRule* object, FakeRule& rule) {
  const auto* ours = dynamic_cast<FakeRuleObject*>(object);
  if (ours == nullptr) return false;
  rule = ours->Properties();
  return true;
}

INetFwRule2* NewFakeRule(long id, const FakeRule& rule) { return new FakeRuleObject(id, rule); }

}  // namespace corvane::test
