#include "host_tool_paths.h"

const char kLibraryWithoutEntry[] = "libm.so.6";

std::string HostToolPath() { return CORVANE_HOST_PATH; }

std::string OlderPluginPath() { return CORVANE_OLDER_PLUGIN_PATH; }
