// One typical executing call (8 variables, no process started), run as many
// times as it has arguments: a driver for callgrind, which counts the
// instructions of each call (scripts/bench --callgrind).
#include <cstdint>
#include <string>

#include "run_time_execute.h"
namespace {
class NoSystem final : public corvane::SystemCalls {
 public:
  corvane::ProcessExit Start(const std::string&) override { return {true, 0u}; }
  corvane::ActiveProfilesReading ActiveProfiles() override { return {0x7u}; }
};
std::int32_t CORVANE_STDCALL Ignore(std::int32_t, const char*) { return 0; }
}  // namespace
int main(int argc, char**) {
  NoSystem system;
  std::uint32_t status = 0;
  const char vars[] =
      "INSTALLDIR,\"C:\\Program Files\\Acme\\\",PRODUCT,Acme,VERSION,2.0,SETUPDIR,C:\\Temp\\setup,"
      "LANGUAGE,1033,PORT,8443,DATADIR,\"C:\\ProgramData\\Acme\",USER,admin";
  const char settings[] = "0,\"$PRODUCT$ Server\",0,$INSTALLDIR$\\bin\\server.exe,,,1,,3";
  for (int i = 0; i < argc; ++i)
    corvane::RunTimeExecuteWith(system, corvane::TextEncoding::kAnsi, vars, settings, &Ignore,
                                &status, nullptr);
  return static_cast<int>(status);
}
