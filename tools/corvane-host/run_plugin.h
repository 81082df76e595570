#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "plugin_loader.h"

namespace corvane::host {

// Plays the setup engine: the executing call with a progress callback and a
// status word, then the copy-out call with a buffer of the returned length
// plus one. Reports every progress notification as received, the status with
// its meaning and the variables handed back, each as it happens. Returns the
// status (an unknown one as 3, internal failure).
int RunPlugin(RunTimeExecuteFn entry, const std::string& settings, const std::string& variables,
              std::FILE* out);

}  // namespace corvane::host
