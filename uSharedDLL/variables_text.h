#pragma once

#include <string>

namespace corvane {

// The variables list as handed back to the engine: written by each executing
// call, copied out by the copy-out calls after it. Empty after load. The
// engine makes its calls one at a time, so it needs no lock.
extern std::string VariablesText;

}  // namespace corvane
