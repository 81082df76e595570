#include <windows.h>

#include "registered_store.h"
#include "testfw_places.h"
#include "wide_text_win32.h"

namespace corvane::testfw {
namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  const DWORD size = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  if (size == 0 || size >= MAX_PATH * 2) return std::nullopt;
  return std::wstring(value, size);
}

}  // namespace

std::string ServerBesideProgram() {
  wchar_t program[MAX_PATH * 2] = {};
  const DWORD size = GetModuleFileNameW(nullptr, program, MAX_PATH * 2);
  std::wstring path(program, size);
  path.erase(path.find_last_of(L"\\/") + 1);
  return Utf8(path + L"fake_netfw_policy.dll");
}

std::string DefaultStorePath() {
  const std::wstring data = Variable(L"ProgramData").value_or(L"C:\\ProgramData");
  return Utf8(data + L"\\Corvane\\test-firewall.txt");
}

std::optional<std::string> CurrentStorePath() {
  if (const auto named = Variable(L"CORVANE_FAKE_NETFW_STORE")) return Utf8(*named);
  return RegisteredStorePath();
}

std::optional<std::string> HostPath(const std::string& path) {
  // Wine's own export: absent on Windows, where the path is the path.
  using UnixName = char*(__cdecl*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return std::nullopt;
  char* named = unix_name(Wide(path).c_str());
  if (named == nullptr) return std::nullopt;
  std::string host(named);
  HeapFree(GetProcessHeap(), 0, named);
  return host;
}

bool MakeParentFolder(const std::string& path) {
  const std::wstring wide = Wide(path);
  for (std::size_t at = wide.find_first_of(L"\\/", 3); at != std::wstring::npos;
       at = wide.find_first_of(L"\\/", at + 1)) {
    const std::wstring folder = wide.substr(0, at);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return true;
}

std::string FullPath(const std::string& path) {
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD size = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 2, full, nullptr);
  if (size == 0 || size >= MAX_PATH * 2) return path;
  return Utf8(std::wstring(full, size));
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char chunk[65536];
  DWORD got = 0;
  BOOL ok = TRUE;
  while ((ok = ReadFile(file, chunk, sizeof(chunk), &got, nullptr)) && got > 0)
    bytes.append(chunk, got);
  CloseHandle(file);
  return ok != FALSE;
}

}  // namespace corvane::testfw
