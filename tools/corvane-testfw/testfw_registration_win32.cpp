#include <windows.h>

#include <optional>

#include "registered_store.h"
#include "testfw_registration.h"
#include "wide_text_win32.h"

namespace corvane::testfw {
namespace {

constexpr REGSAM kOwnView = sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;

// NetFwPolicy2 and NetFwRule, and the names their saved values go under.
struct FirewallClass {
  const wchar_t* server_key;
  const wchar_t* saved_server;
  const wchar_t* saved_threading;
};
constexpr FirewallClass kClasses[] = {
    {L"Software\\Classes\\CLSID\\{E2B3C97F-6AE1-41AC-817A-F6F92166D7DD}\\InprocServer32",
     L"NetFwPolicy2 InprocServer32", L"NetFwPolicy2 ThreadingModel"},
    {L"Software\\Classes\\CLSID\\{2C5BC43E-3369-4C33-AB0C-BE9469677AF4}\\InprocServer32",
     L"NetFwRule InprocServer32", L"NetFwRule ThreadingModel"},
};

// A registry key opened for reading and writing, closed when it goes.
class Key {
 public:
  Key(const wchar_t* path, bool create) {
    const LSTATUS opened =
        create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0,
                                 KEY_READ | KEY_WRITE | kOwnView, nullptr, &key_, nullptr)
               : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WRITE | kOwnView, &key_);
    if (opened != ERROR_SUCCESS) {
      key_ = nullptr;
      error_ = opened;
    }
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  bool Open() const { return key_ != nullptr; }
  LSTATUS Error() const { return error_; }

  std::optional<std::wstring> Read(const wchar_t* name) const {
    wchar_t data[2048] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::nullopt;
    }
    return std::wstring(data);
  }
  // ERROR_SUCCESS when the value is `data` now (none: no value).
  LSTATUS Write(const wchar_t* name, const std::optional<std::wstring>& data) const {
    if (!data) {
      const LSTATUS deleted = RegDeleteValueW(key_, name);
      return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
    }
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data->c_str()),
                          static_cast<DWORD>((data->size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY key_ = nullptr;
  LSTATUS error_ = ERROR_SUCCESS;
};

RegistrationOutcome Failed(const std::string& what, LSTATUS error) {
  return {false, what + " (error " + std::to_string(error) + "; run it as the prefix's owner)"};
}

}  // namespace

const char* OwnViewName() { return sizeof(void*) == 8 ? "64-bit" : "32-bit"; }

RegistrationOutcome Register(const std::string& server, const std::string& store) {
  const Key record(kTestFirewallKey, true);
  if (!record.Open()) return Failed("cannot make the test firewall's registry key", record.Error());
  const bool there_already = record.Read(kStoreValue).has_value();
  for (const FirewallClass& each : kClasses) {
    const Key key(each.server_key, true);
    if (!key.Open()) return Failed("cannot open the firewall's class key", key.Error());
    if (!there_already) {
      LSTATUS kept = record.Write(each.saved_server, key.Read(nullptr));
      if (kept == ERROR_SUCCESS)
        kept = record.Write(each.saved_threading, key.Read(L"ThreadingModel"));
      if (kept != ERROR_SUCCESS) return Failed("cannot keep the prefix's own registration", kept);
    }
    LSTATUS written = key.Write(nullptr, Wide(server));
    if (written == ERROR_SUCCESS) written = key.Write(L"ThreadingModel", L"Both");
    if (written != ERROR_SUCCESS) return Failed("cannot register the test firewall", written);
  }
  const LSTATUS recorded = record.Write(kStoreValue, Wide(store));
  if (recorded != ERROR_SUCCESS) return Failed("cannot record the store", recorded);
  return {true, std::string("registered for ") + OwnViewName() + " programs: " + server};
}

RegistrationOutcome Unregister() {
  const Key record(kTestFirewallKey, false);
  if (!record.Open() || !record.Read(kStoreValue)) {
    return {true, std::string("not installed for ") + OwnViewName() + " programs: nothing to undo"};
  }
  for (const FirewallClass& each : kClasses) {
    const Key key(each.server_key, true);
    if (!key.Open()) return Failed("cannot open the firewall's class key", key.Error());
    LSTATUS put_back = key.Write(nullptr, record.Read(each.saved_server));
    if (put_back == ERROR_SUCCESS) {
      put_back = key.Write(L"ThreadingModel", record.Read(each.saved_threading));
    }
    if (put_back != ERROR_SUCCESS) {
      return Failed("cannot put back the prefix's own registration", put_back);
    }
  }
  const LSTATUS removed = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kTestFirewallKey, kOwnView, 0);
  if (removed != ERROR_SUCCESS) return Failed("cannot remove the test firewall's key", removed);
  // The project's key goes too once nothing else is in it (this fails otherwise).
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Corvane", kOwnView, 0);
  return {true, std::string("the prefix's own firewall objects are back for ") + OwnViewName() +
                    " programs"};
}

}  // namespace corvane::testfw
