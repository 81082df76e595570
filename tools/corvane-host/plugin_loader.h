#pragma once

#include <cstdint>
#include <string>

#include "run_time_execute.h"

namespace corvane::host {

using RunTimeExecuteFn = std::uint32_t(CORVANE_STDCALL*)(
    std::uint32_t reserved, const char* variables, const char* rule_parameters,
    ProgressProc progress, std::uint32_t* status, char* result_buffer);

struct LoadedPlugin {
  RunTimeExecuteFn entry = nullptr;  // null when it could not be loaded
  std::string error;
};

// Corvane.dll (libCorvane.so natively) beside this tool.
std::string DefaultPluginPath();

// Loads the plug-in for the rest of the process and finds RunTimeExecute.
LoadedPlugin LoadPlugin(const std::string& path);

}  // namespace corvane::host
