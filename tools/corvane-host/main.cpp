// corvane-host: plays the setup engine's part, so that a settings text can be
// previewed or run outside a setup.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "help_text.h"
#include "host_options.h"
#include "plugin_loader.h"
#include "plugin_report.h"
#include "preview.h"
#include "run_plugin.h"

namespace {

int Main(const std::vector<std::string>& arguments) {
  using namespace corvane::host;
  HostOptions options;
  std::string error;
  if (!ParseHostOptions(arguments, options, error)) {
    std::fprintf(stderr, "corvane-host: %s\nTry 'corvane-host --help'.\n", error.c_str());
    return kExitUsage;
  }
  switch (options.mode) {
    case HostMode::kHelp: std::fputs(kHelpText, stdout); return 0;
    case HostMode::kPreview: {
      std::string out;
      const int exit_code = Preview(options.settings, options.variables, out);
      std::fputs(out.c_str(), stdout);
      return exit_code;
    }
    case HostMode::kRun: {
      const std::string path = options.dll.empty() ? DefaultPluginPath() : options.dll;
      const LoadedPlugin plugin = LoadPlugin(path);
      if (plugin.entry == nullptr) {
        std::fprintf(stderr, "corvane-host: %s\n", plugin.error.c_str());
        return kExitPluginNotLoaded;
      }
      std::printf("Plug-in: %s\n", path.c_str());
      std::fflush(stdout);
      const int exit_code = RunPlugin(plugin.entry, options.settings, options.variables, stdout);
      PrintPluginReport(plugin.report, stdout);
      return exit_code;
    }
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "corvane-host: %s\n", failure.what());
    return corvane::host::kExitUnexpected;
  }
}
