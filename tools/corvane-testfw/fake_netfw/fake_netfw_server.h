#pragma once

// What the test firewall's objects share inside its DLL: the store, the
// failures asked for, and the count of live objects.
#include <windows.h>
// windows.h first: the firewall's COM declarations build on it.
#include <netfw.h>

#include <functional>
#include <optional>
#include <string>

#include "fake_netfw_store.h"

namespace corvane::test {

// The rule collections, enumerators and rule objects alive now.
extern LONG firewall_objects_alive;

// The store's path from CORVANE_FAKE_NETFW_STORE, else the one that
// `corvane-testfw install` registered; nothing when neither is there.
std::optional<std::string> FakeStorePath();

// S_OK, or the HRESULT CORVANE_FAKE_NETFW_FAIL chose for this call of the
// step (each call of a step it names is counted in the store). Every
// firewall method of the server's objects asks it first, so it also counts
// each call in the process (CallsMade).
HRESULT StepResult(const std::string& step);
// The calls counted since the DLL was loaded or the counts were reset: of
// the step, or of all of them (nullptr).
long CallsMade(const char* step);
void ResetCallsMade();

// Whether Remove(name) takes only the first rule of the name
// (CORVANE_FAKE_NETFW_REMOVE "one").
bool RemovesOnlyOne();

// Reads the store, hands it to `change` and writes it back when that
// succeeded, all under one lock across processes. A change that fails must
// leave the store as it was.
HRESULT ChangeStore(const std::function<HRESULT(FakeStore&)>& change);
// Reads it under the lock.
HRESULT ReadStore(FakeStore& store);

// A rule object: detached (id 0, a new NetFwRule) or live (a stored rule's,
// every put changing the store at once).
INetFwRule2* NewFakeRule(long id, const FakeRule& rule);
INetFwRules* NewFakeRules();
// A rule object's properties, when it is one of this server's.
bool PropertiesOf(INetFwRule* object, FakeRule& rule);

// UTF-8 and BSTR, both ways.
std::string Utf8(BSTR text);
BSTR NewBstr(const std::string& text);

// Base of the firewall's dispatch interfaces: reference counting and
// IDispatch's methods, which nothing here calls.
template <typename Interface>
class FakeDispatch : public Interface {
 public:
  FakeDispatch() { InterlockedIncrement(&firewall_objects_alive); }
  FakeDispatch(const FakeDispatch&) = delete;
  FakeDispatch& operator=(const FakeDispatch&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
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

 protected:
  virtual ~FakeDispatch() { InterlockedDecrement(&firewall_objects_alive); }

 private:
  LONG references_ = 1;
};

}  // namespace corvane::test
