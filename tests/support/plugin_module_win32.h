#pragma once

// A DLL loaded by hand as a host loads Corvane.dll: LoadLibrary, both
// exports looked up by name, and FreeLibrary when it goes out of scope.

#include <windows.h>

#include <string>

#include "corvane_plugin.h"

namespace corvane::test {

// The Corvane.dll built beside the test programs.
std::string BuiltPluginPath();

class PluginModule {
 public:
  explicit PluginModule(const std::string& path = BuiltPluginPath());
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // Null when the DLL could not be loaded.
  HMODULE Module() const { return module_; }
  // Each null when the DLL has no such export.
  CorvaneRunTimeExecuteFn Run() const { return run_; }
  CorvaneReportFn Report() const { return report_; }

 private:
  HMODULE module_ = nullptr;
  CorvaneRunTimeExecuteFn run_ = nullptr;
  CorvaneReportFn report_ = nullptr;
};

}  // namespace corvane::test
