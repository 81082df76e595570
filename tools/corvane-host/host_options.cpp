#include "host_options.h"

#include <algorithm>
#include <utility>

namespace corvane::host {

bool ParseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                      std::string& error) {
  bool have_settings = false;
  std::size_t i = 0;
  const auto mistake = [&](std::string message) {
    error = std::move(message);
    // Reading stops here, but a --utf8 further on still says in which
    // encoding the mistake is told.
    if (std::find(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end(),
                  "--utf8") != arguments.end()) {
      options.utf8 = true;
    }
    return false;
  };
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--help" || argument == "-h") {
      options.mode = HostMode::kHelp;
      return true;
    } else if (argument == "--preview") {
      options.mode = HostMode::kPreview;
    } else if (argument == "--state") {
      options.mode = HostMode::kState;
    } else if (argument == "--utf8") {
      options.utf8 = true;
    } else if (argument == "--variables" || argument == "--dll") {
      if (!has_value) {
        return mistake(argument + " needs a value");
      }
      (argument == "--dll" ? options.dll : options.variables) = arguments[++i];
    } else if (argument == "--") {
      if (i + 1 < arguments.size() && !have_settings) {
        options.settings = arguments[++i];
        have_settings = true;
      }
      if (i + 1 < arguments.size()) {
        return mistake("unexpected argument \"" + arguments[i + 1] + "\"");
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return mistake("unknown option \"" + argument + "\"");
    } else if (have_settings) {
      return mistake("unexpected argument \"" + argument +
                     "\"; quote the settings as one argument");
    } else {
      options.settings = argument;
      have_settings = true;
    }
  }
  if (options.mode == HostMode::kState) {
    if (!have_settings) return true;
    error = "--state takes no settings";
    return false;
  }
  if (!have_settings) {
    error = "the settings text is missing";
    return false;
  }
  return true;
}

}  // namespace corvane::host
