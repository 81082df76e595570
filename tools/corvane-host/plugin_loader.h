#pragma once

#include <string>

#include "run_time_execute.h"

namespace corvane::host {

struct LoadedPlugin {
  RunTimeExecuteFn entry = nullptr;  // null when it could not be loaded
  std::string error;
};

// Corvane.dll (libCorvane.so natively) beside this tool.
std::string DefaultPluginPath();

// Loads the plug-in for the rest of the process and finds RunTimeExecute.
LoadedPlugin LoadPlugin(const std::string& path);

}  // namespace corvane::host
