#include <windows.h>

#include <utility>
#include <vector>

#include "lists/utf16_text.h"
#include "plugin_loader.h"

namespace corvane::host {
namespace {

std::string DirectoryOf(std::string path) {
  path.erase(path.find_last_of("\\/") + 1);
  return path;
}

std::string WidePluginPath() {
  // A long path does not fit MAX_PATH; grow until the whole name fits.
  std::vector<wchar_t> path(MAX_PATH + 1);
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
             path.size() &&
         path.size() < 32768) {
    path.resize(path.size() * 2);
  }
  // A file name may hold a lone surrogate: kept, so that Load finds it again.
  std::string utf8;
  AppendUtf16AsUtf8(utf8, std::u16string(path.data(), path.data() + length), LoneSurrogate::kKept);
  return DirectoryOf(std::move(utf8));
}

HMODULE Load(const std::string& path, bool utf8) {
  if (!utf8) return LoadLibraryA(path.c_str());
  std::u16string wide;
  AppendUtf8AsUtf16(wide, path, LoneSurrogate::kKept);
  return LoadLibraryW(std::wstring(wide.begin(), wide.end()).c_str());
}

}  // namespace

std::string DefaultPluginPath(bool utf8) {
  if (utf8) return WidePluginPath() + "Corvane.dll";
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return DirectoryOf(std::string(path, length)) + "Corvane.dll";
}

LoadedPlugin LoadPlugin(const std::string& path, bool utf8) {
  HMODULE module = Load(path, utf8);
  if (module == nullptr) {
    return {nullptr, nullptr,
            "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")"};
  }
  const std::string name = utf8 ? "RunTimeExecuteUtf8" : "RunTimeExecute";
  auto entry = reinterpret_cast<RunTimeExecuteFn>(
      reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
  if (entry == nullptr) return {nullptr, nullptr, path + " has no " + name + " export", true};
  auto report = reinterpret_cast<CorvaneReportFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "CorvaneReport")));
  return {entry, report, {}};
}

}  // namespace corvane::host
