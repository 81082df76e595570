#include "host_tool_paths.h"
#include "test_support.h"

const char kLibraryWithoutEntry[] = "kernel32.dll";

std::string HostToolPath() { return corvane::test::TestProgramDirectory() + "\\corvane-host.exe"; }

std::string PluginBesideTool() { return corvane::test::TestProgramDirectory() + "\\Corvane.dll"; }

std::string OlderPluginPath() {
  return corvane::test::TestProgramDirectory() + "\\older-corvane.dll";
}
