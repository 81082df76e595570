// The test firewall's rule collection: the store's rules, live; names are no
// keys, so Remove(name) takes every rule of the name (or the first alone,
// when told to) and Item(name) the first.
#include <algorithm>
#include <utility>
#include <vector>

#include "fake_netfw_server.h"

namespace corvane::test {
namespace {

// The store's rules as they were when the enumeration began, each handed
// out as a live rule object.
class FakeEnumeration final : public IEnumVARIANT {
 public:
  explicit FakeEnumeration(std::vector<StoredFakeRule> rules) : rules_(std::move(rules)) {
    InterlockedIncrement(&firewall_objects_alive);
  }
  FakeEnumeration(const FakeEnumeration&) = delete;
  FakeEnumeration& operator=(const FakeEnumeration&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumVARIANT)) {
      *object = static_cast<IEnumVARIANT*>(this);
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
      InterlockedDecrement(&firewall_objects_alive);
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    const HRESULT chosen = StepResult("Next");
    if (FAILED(chosen)) return chosen;
    if (items == nullptr) return E_POINTER;
    ULONG given = 0;
    for (; given < count && next_ < rules_.size(); ++given, ++next_) {
      VariantInit(&items[given]);
      V_VT(&items[given]) = VT_DISPATCH;
      V_DISPATCH(&items[given]) = NewFakeRule(rules_[next_].id, rules_[next_].rule);
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const HRESULT chosen = StepResult("Skip");
    if (FAILED(chosen)) return chosen;
    next_ = std::min(rules_.size(), next_ + std::size_t{count});
    return next_ == rules_.size() ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    const HRESULT chosen = StepResult("Reset");
    if (FAILED(chosen)) return chosen;
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    const HRESULT chosen = StepResult("Clone");
    if (FAILED(chosen)) return chosen;
    if (copy == nullptr) return E_POINTER;
    auto* made = new FakeEnumeration(rules_);
    made->next_ = next_;
    *copy = made;
    return S_OK;
  }

 private:
  ~FakeEnumeration() = default;

  std::vector<StoredFakeRule> rules_;
  std::size_t next_ = 0;
  LONG references_ = 1;
};

class FakeRules final : public FakeDispatch<INetFwRules> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, __uuidof(INetFwRules))) {
      *object = static_cast<INetFwRules*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
    const HRESULT chosen = StepResult("get_Count");
    if (FAILED(chosen)) return chosen;
    if (count == nullptr) return E_POINTER;
    FakeStore store;
    const HRESULT read = ReadStore(store);
    if (SUCCEEDED(read)) *count = static_cast<LONG>(store.rules.size());
    return read;
  }

  // Copies the rule object into the store as a new rule; it must be named.
  HRESULT STDMETHODCALLTYPE Add(INetFwRule* object) override {
    const HRESULT chosen = StepResult("Add");
    if (FAILED(chosen)) return chosen;
    if (object == nullptr) return E_POINTER;
    FakeRule rule;
    if (!PropertiesOf(object, rule) || rule.name.empty()) return E_INVALIDARG;
    return ChangeStore([&](FakeStore& store) {
      store.rules.push_back({store.next_id++, rule});
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Remove(BSTR name) override {
    const HRESULT chosen = StepResult("Remove");
    if (FAILED(chosen)) return chosen;
    const std::string removed = Utf8(name);
    const bool only_one = RemovesOnlyOne();
    return ChangeStore([&](FakeStore& store) {
      const auto named = [&](const StoredFakeRule& each) {
        return SameRuleName(each.rule.name, removed);
      };
      if (!only_one) {
        std::erase_if(store.rules, named);
      } else if (const auto first = std::find_if(store.rules.begin(), store.rules.end(), named);
                 first != store.rules.end()) {
        store.rules.erase(first);
      }
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Item(BSTR name, INetFwRule** rule) override {
    const HRESULT chosen = StepResult("Item");
    if (FAILED(chosen)) return chosen;
    if (rule == nullptr) return E_POINTER;
    *rule = nullptr;
    FakeStore store;
    const HRESULT read = ReadStore(store);
    if (FAILED(read)) return read;
    const std::string wanted = Utf8(name);
    for (const StoredFakeRule& each : store.rules) {
      if (!SameRuleName(each.rule.name, wanted)) continue;
      *rule = NewFakeRule(each.id, each.rule);
      return S_OK;
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }

  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** items) override {
    const HRESULT chosen = StepResult("_NewEnum");
    if (FAILED(chosen)) return chosen;
    if (items == nullptr) return E_POINTER;
    *items = nullptr;
    FakeStore store;
    const HRESULT read = ReadStore(store);
    if (FAILED(read)) return read;
    *items = new FakeEnumeration(std::move(store.rules));
    return S_OK;
  }

 private:
  ~FakeRules() override = default;
};

}  // namespace

INetFwRules* NewFakeRules() { return new FakeRules; }

}  // namespace corvane::test
