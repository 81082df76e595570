#pragma once

#include <string>

#include "call_status.h"
#include "corvane_plugin.h"

namespace corvane::host {

struct LoadedPlugin {
  RunTimeExecuteFn entry = nullptr;  // null when it could not be loaded
  CorvaneReportFn report = nullptr;  // null too for a plug-in from before it
  std::string error;
};

// Corvane.dll (libCorvane.so natively) beside this tool.
std::string DefaultPluginPath();

// Loads the plug-in for the rest of the process and finds RunTimeExecute and
// CorvaneReport.
LoadedPlugin LoadPlugin(const std::string& path);

}  // namespace corvane::host
