#pragma once

#include <string>

namespace corvane::host {

// corvane-host's --help, its field and option tables made from the settings'
// own table.
std::string HelpText();

}  // namespace corvane::host
