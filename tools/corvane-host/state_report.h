#pragma once

#include <cstdio>

#include "lists/text_encoding.h"

namespace corvane::host {

// --state: reads the firewall's state in the tool's own process, as
// Corvane::State does, and prints it in three labelled lines (when the
// firewall could say), the status with its meaning, and the reading's
// report. Returns the status: 0, or 4 when the firewall cannot say.
int PrintFirewallState(TextEncoding encoding, std::FILE* out);

}  // namespace corvane::host
