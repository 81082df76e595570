#pragma once

#include <string>

#include "process_run.h"

using corvane::test::CapturedRun;
using corvane::test::RunAndCapture;

// The corvane-host program under test.
std::string HostToolPath();

// The plug-in that the tool loads when no --dll is given: beside it.
std::string PluginBesideTool();

// A shared library that loads but has no RunTimeExecute.
extern const char kLibraryWithoutEntry[];

// A plug-in from before CorvaneReport: RunTimeExecute alone, storing the
// status that the settings text begins with.
std::string OlderPluginPath();
