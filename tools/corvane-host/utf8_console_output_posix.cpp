#include "utf8_console_output.h"

namespace corvane::host {

// Terminals take the bytes in their own encoding, which the user chose.
Utf8ConsoleOutput::Utf8ConsoleOutput() = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

}  // namespace corvane::host
