#include "plugin_module_win32.h"

#include "test_support.h"

namespace corvane::test {
namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string BuiltPluginPath() { return TestProgramDirectory() + "\\Corvane.dll"; }

PluginModule::PluginModule(const std::string& path) : module_(LoadLibraryA(path.c_str())) {
  if (module_ == nullptr) return;
  run_ = Export<CorvaneRunTimeExecuteFn>(module_, "RunTimeExecute");
  report_ = Export<CorvaneReportFn>(module_, "CorvaneReport");
}

PluginModule::~PluginModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

}  // namespace corvane::test
