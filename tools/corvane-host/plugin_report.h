#pragma once

#include <cstdio>

#include "corvane_plugin.h"

namespace corvane::host {

// Prints the last executing call's report, read through the plug-in's
// CorvaneReport, one line each ending in a line feed; for a plug-in without
// that export (`report` null), one line that says so instead.
void PrintPluginReport(CorvaneReportFn report, std::FILE* out);

}  // namespace corvane::host
