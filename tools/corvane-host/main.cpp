// corvane-host: plays the setup engine's part, so that a settings text can be
// previewed or run outside a setup.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "help_text.h"
#include "host_options.h"
#include "plugin_loader.h"
#include "plugin_report.h"
#include "preview.h"
#include "run_plugin.h"
#include "state_report.h"
#include "utf8_arguments.h"
#include "utf8_console_output.h"

namespace {

using namespace corvane::host;

int Main(const std::vector<std::string>& ansi_arguments,
         const std::vector<std::string>& utf8_arguments) {
  // --utf8 is looked for in the UTF-8 arguments; without it the ANSI ones
  // are read, as they always were.
  HostOptions options;
  std::string error;
  bool parsed = ParseHostOptions(utf8_arguments, options, error);
  if (!options.utf8) {
    options = {};
    error.clear();
    parsed = ParseHostOptions(ansi_arguments, options, error);
  }
  std::optional<Utf8ConsoleOutput> console;
  if (options.utf8) console.emplace();
  if (!parsed) {
    std::fprintf(stderr, "corvane-host: %s\nTry 'corvane-host --help'.\n", error.c_str());
    return kExitUsage;
  }
  const corvane::TextEncoding encoding =
      options.utf8 ? corvane::TextEncoding::kUtf8 : corvane::TextEncoding::kAnsi;
  switch (options.mode) {
    case HostMode::kHelp: std::fputs(HelpText().c_str(), stdout); return 0;
    case HostMode::kState: return PrintFirewallState(encoding, stdout);
    case HostMode::kPreview: {
      std::string out;
      const int exit_code = Preview(options.settings, options.variables, encoding, out);
      std::fputs(out.c_str(), stdout);
      return exit_code;
    }
    case HostMode::kRun: {
      const std::string path = options.dll.empty() ? DefaultPluginPath(options.utf8) : options.dll;
      const LoadedPlugin plugin = LoadPlugin(path, options.utf8);
      if (plugin.entry == nullptr) {
        if (options.utf8 && plugin.lacks_entry) {
          std::fprintf(stderr,
                       "corvane-host: %s: a plug-in from before the UTF-8 export; run it"
                       " without --utf8\n",
                       plugin.error.c_str());
          return kExitNoUtf8Export;
        }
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
    return Main(std::vector<std::string>(argv + 1, argv + argc), Utf8Arguments(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "corvane-host: %s\n", failure.what());
    return kExitUnexpected;
  }
}
