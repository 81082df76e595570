#pragma once

#include <string>
#include <vector>

namespace corvane::host {

// The arguments after the program name in UTF-8: on Windows read again from
// the wide command line (GetCommandLineW), since argv holds them in the ANSI
// code page, where characters outside it are lost; elsewhere argv is taken
// as UTF-8 as it is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace corvane::host
