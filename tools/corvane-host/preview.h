#pragma once

#include <string>

#include "lists/text_encoding.h"

namespace corvane::host {

// Explains what the plug-in would make of the settings, from the same code
// that the DLL runs: every field as read, expanded where it is expanded, what
// its code means, then the exact command line or why it is refused. Runs
// nothing. Returns 0 when a command would run, 1 when the settings are
// refused. The texts, and what it writes, are in `encoding`.
int Preview(const std::string& settings, const std::string& variables, TextEncoding encoding,
            std::string& out);

}  // namespace corvane::host
