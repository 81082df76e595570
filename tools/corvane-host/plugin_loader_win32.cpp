#include <windows.h>

#include "plugin_loader.h"

namespace corvane::host {

std::string DefaultPluginPath() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory(path, length);
  directory.erase(directory.find_last_of("\\/") + 1);
  return directory + "Corvane.dll";
}

LoadedPlugin LoadPlugin(const std::string& path) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    return {nullptr, nullptr,
            "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")"};
  }
  auto entry = reinterpret_cast<RunTimeExecuteFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "RunTimeExecute")));
  if (entry == nullptr) return {nullptr, nullptr, path + " has no RunTimeExecute export"};
  auto report = reinterpret_cast<CorvaneReportFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "CorvaneReport")));
  return {entry, report, {}};
}

}  // namespace corvane::host
