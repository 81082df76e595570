#pragma once

#include <string>

#include "call_status.h"
#include "corvane_plugin.h"

namespace corvane::host {

struct LoadedPlugin {
  RunTimeExecuteFn entry = nullptr;  // null when it could not be loaded
  CorvaneReportFn report = nullptr;  // null too for a plug-in from before it
  std::string error;
  bool lacks_entry = false;  // loaded, but without the export looked for
};

// Corvane.dll (libCorvane.so natively) beside this tool; in UTF-8 with
// `utf8`, else in the ANSI code page.
std::string DefaultPluginPath(bool utf8);

// Loads the plug-in for the rest of the process and finds its entry,
// RunTimeExecute or, with `utf8`, RunTimeExecuteUtf8 (the same signature, its
// texts UTF-8), and CorvaneReport. With `utf8` the path is UTF-8 too.
LoadedPlugin LoadPlugin(const std::string& path, bool utf8);

}  // namespace corvane::host
