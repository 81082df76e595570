#include "host_tool_paths.h"

const char kLibraryWithoutEntry[] = "libm.so.6";

std::string HostToolPath() { return CORVANE_HOST_PATH; }

std::string PluginBesideTool() {
  const std::string tool = HostToolPath();
  return tool.substr(0, tool.find_last_of('/') + 1) + "libCorvane.so";
}

std::string OlderPluginPath() { return CORVANE_OLDER_PLUGIN_PATH; }
