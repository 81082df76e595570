#include "fake_netfw_registration.h"

#include "test_support.h"

namespace corvane::test {
namespace {

// NetFwPolicy2 and NetFwRule.
constexpr const char* kClassKeys[] = {
    "Software\\Classes\\CLSID\\{E2B3C97F-6AE1-41AC-817A-F6F92166D7DD}\\InprocServer32",
    "Software\\Classes\\CLSID\\{2C5BC43E-3369-4C33-AB0C-BE9469677AF4}\\InprocServer32",
};
constexpr REGSAM kOwnView = sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;

std::optional<std::string> ReadValue(HKEY key, const char* name) {
  char data[1024] = {};
  DWORD size = sizeof(data) - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(data);
}

void WriteValue(HKEY key, const char* name, const std::optional<std::string>& data) {
  if (data) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data->c_str()),
                   static_cast<DWORD>(data->size() + 1));
  } else {
    RegDeleteValueA(key, name);
  }
}

}  // namespace

std::string FakeServerPath() { return TestProgramDirectory() + "\\fake_netfw_policy.dll"; }

FakeFirewallRegistration::FakeFirewallRegistration() {
  for (std::size_t at = 0; at < 2; ++at) {
    ClassKey& entry = classes_[at];
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kClassKeys[at], 0, nullptr, 0,
                        KEY_READ | KEY_WRITE | kOwnView, nullptr, &entry.key,
                        nullptr) != ERROR_SUCCESS) {
      entry.key = nullptr;
      continue;
    }
    for (SavedValue& value : entry.saved) value.data = ReadValue(entry.key, value.name);
    WriteValue(entry.key, nullptr, FakeServerPath());
    WriteValue(entry.key, "ThreadingModel", std::string("Both"));
  }
}

FakeFirewallRegistration::~FakeFirewallRegistration() {
  for (ClassKey& entry : classes_) {
    if (entry.key == nullptr) continue;
    for (const SavedValue& value : entry.saved) WriteValue(entry.key, value.name, value.data);
    RegCloseKey(entry.key);
  }
}

bool FakeFirewallRegistration::Registered() const {
  return classes_[0].key != nullptr && classes_[1].key != nullptr;
}

FakeServerModule::FakeServerModule() : module_(LoadLibraryA(FakeServerPath().c_str())) {
  if (module_ == nullptr) return;
  read_state_ = reinterpret_cast<FakeNetFwStateFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "FakeNetFwReadState")));
  reset_ = reinterpret_cast<FakeNetFwResetFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "FakeNetFwReset")));
  calls_ = reinterpret_cast<FakeNetFwCallsFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "FakeNetFwCalls")));
}

FakeServerModule::~FakeServerModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

FakeNetFwState FakeServerModule::State() const {
  FakeNetFwState state = {};
  read_state_(&state);
  return state;
}

}  // namespace corvane::test
