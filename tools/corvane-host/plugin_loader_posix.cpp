#include <dlfcn.h>
#include <unistd.h>

#include "plugin_loader.h"

namespace corvane::host {

// Paths are bytes here, whatever the texts' encoding.
std::string DefaultPluginPath(bool /*utf8*/) {
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  std::string directory = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  directory.erase(directory.find_last_of('/') + 1);
  return directory + "libCorvane.so";
}

LoadedPlugin LoadPlugin(const std::string& path, bool utf8) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, nullptr, "cannot load " + path + ": " + dlerror()};
  const std::string name = utf8 ? "RunTimeExecuteUtf8" : "RunTimeExecute";
  auto entry = reinterpret_cast<RunTimeExecuteFn>(dlsym(module, name.c_str()));
  if (entry == nullptr) return {nullptr, nullptr, path + " has no " + name + " export", true};
  auto report = reinterpret_cast<CorvaneReportFn>(dlsym(module, "CorvaneReport"));
  return {entry, report, {}};
}

}  // namespace corvane::host
