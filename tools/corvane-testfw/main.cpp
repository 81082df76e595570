// corvane-testfw: installs the test firewall in a Wine prefix (or any
// Windows), and shows, clears and seeds its rules.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>

#include "testfw_commands.h"
#include "utf8_arguments.h"
#include "utf8_console_output.h"

int main(int argc, char** argv) {
  // Plain line ends, so a shell's tools read the TSV as it is documented.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const corvane::host::Utf8ConsoleOutput console;
  try {
    const corvane::testfw::CommandResult result =
        corvane::testfw::RunTestFirewallCommand(corvane::host::Utf8Arguments(argc, argv));
    std::fputs(result.out.c_str(), stdout);
    std::fputs(result.error.c_str(), stderr);
    return result.exit_code;
  } catch (const std::exception&) {
    std::fputs("corvane-testfw: out of memory\n", stderr);
    return corvane::testfw::kExitFailed;
  }
}
