#include "host_options.h"

namespace corvane::host {

bool ParseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                      std::string& error) {
  bool have_settings = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--help" || argument == "-h") {
      options.mode = HostMode::kHelp;
      return true;
    } else if (argument == "--preview") {
      options.mode = HostMode::kPreview;
    } else if (argument == "--utf8") {
      options.utf8 = true;
    } else if (argument == "--variables" || argument == "--dll") {
      if (!has_value) {
        error = argument + " needs a value";
        return false;
      }
      (argument == "--dll" ? options.dll : options.variables) = arguments[++i];
    } else if (argument == "--") {
      if (i + 1 < arguments.size() && !have_settings) {
        options.settings = arguments[++i];
        have_settings = true;
      }
      if (i + 1 < arguments.size()) {
        error = "unexpected argument \"" + arguments[i + 1] + "\"";
        return false;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      error = "unknown option \"" + argument + "\"";
      return false;
    } else if (have_settings) {
      error = "unexpected argument \"" + argument + "\"; quote the settings as one argument";
      return false;
    } else {
      options.settings = argument;
      have_settings = true;
    }
  }
  if (!have_settings) {
    error = "the settings text is missing";
    return false;
  }
  return true;
}

}  // namespace corvane::host
