// A plug-in as Corvane.dll was before CorvaneReport: RunTimeExecute alone.
// It runs nothing: it stores the status that the settings text begins with
// (a decimal number) and hands the variables text back as it came, so that
// a host's tests can see that a DLL without the report export keeps its
// status and its text.
#include <cstdint>
#include <cstring>
#include <string>

#include "corvane_plugin.h"

namespace {

std::string& HandedBack() {
  static std::string text;
  return text;
}

}  // namespace

extern "C" CORVANE_EXPORT std::uint32_t CORVANE_STDCALL
RunTimeExecute(std::uint32_t /*reserved*/, const char* variables, const char* rule_parameters,
               CorvaneProgressProc progress, std::uint32_t* status, char* result_buffer) {
  if (result_buffer != nullptr) {
    std::memcpy(result_buffer, HandedBack().c_str(), HandedBack().size() + 1);
    return 0;
  }
  if (progress != nullptr) progress(0, "Configure Firewall");
  std::uint32_t stored = 0;
  for (const char* at = rule_parameters; at != nullptr && *at >= '0' && *at <= '9'; ++at) {
    stored = stored * 10 + static_cast<std::uint32_t>(*at - '0');
  }
  HandedBack() = variables != nullptr ? variables : "";
  if (progress != nullptr) progress(100, "Configure Firewall");
  if (status != nullptr) *status = stored;
  return static_cast<std::uint32_t>(HandedBack().size());
}
