#include <cstdlib>

#include "process_capture.h"

const char kLibraryWithoutEntry[] = "libm.so.6";

std::string HostToolPath() { return CORVANE_HOST_PATH; }

void InstallStandIn(const std::string& log_path) {
  static const std::string original = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (std::string(CORVANE_STAND_IN_DIR) + ":" + original).c_str(), 1);
  setenv("CORVANE_NETSH_LOG", log_path.c_str(), 1);
}

void SetStandInExitCodes(const std::string& codes) {
  setenv("CORVANE_NETSH_EXIT", codes.c_str(), 1);
}
