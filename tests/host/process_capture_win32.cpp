#include <windows.h>

#include "process_capture.h"
#include "test_support.h"

const char kLibraryWithoutEntry[] = "kernel32.dll";

namespace {

std::string HostDirectory() { return corvane::test::TestProgramDirectory(); }

}  // namespace

std::string HostToolPath() { return HostDirectory() + "\\corvane-host.exe"; }

void InstallStandIn(const std::string& log_path) {
  char system[MAX_PATH + 1] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  CopyFileA((HostDirectory() + "\\..\\stand-in\\netsh.exe").c_str(),
            (std::string(system) + "\\netsh.exe").c_str(), FALSE);
  SetEnvironmentVariableA("CORVANE_NETSH_LOG", log_path.c_str());
}

void SetStandInExitCodes(const std::string& codes) {
  SetEnvironmentVariableA("CORVANE_NETSH_EXIT", codes.c_str());
}
