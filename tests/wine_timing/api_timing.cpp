// One add of a program's rule through Interface 2 (the firewall's API, in
// the calling process) against the tests' firewall holding 500 rules of
// other programs, beside the same add through Interface 1 (a delete and an
// add, each a start of the recording netsh.exe), in one run. Each call
// replaces the rule the call before added, as an upgrade does. Prints the
// median of several calls of each and their ratio. A benchmark, not a test:
// it asserts nothing about time. scripts/wine-api-timing runs it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "fake_netfw/fake_netfw_registration.h"
#include "fake_netfw/test_firewall.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                    const LARGE_INTEGER& frequency) {
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

struct Timed {
  double median_ms;
  std::uint32_t status;
};

Timed MedianOf(int calls, CorvaneRunTimeExecuteFn run, const char* settings) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  std::uint32_t status = CORVANE_STATUS_DONE;
  for (int call = 0; call < calls; ++call) {
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    run(0, "", settings, nullptr, &status, nullptr);
    QueryPerformanceCounter(&end);
    times.push_back(Milliseconds(start, end, frequency));
    if (status != CORVANE_STATUS_DONE) break;
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], status};
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const corvane::test::FakeFirewallRegistration registration;
  const corvane::test::RecordingNetsh netsh("api-timing");
  corvane::test::TestFirewall firewall("api-timing");
  if (!registration.Registered() || !netsh.Installed()) {
    std::fprintf(stderr, "cannot register the test firewall or install the recording netsh\n");
    return 2;
  }
  firewall.Seed(corvane::test::OtherProgramsRules(500));
  const corvane::test::PluginModule plugin;
  if (plugin.Run() == nullptr) {
    std::fprintf(stderr, "cannot load Corvane.dll beside this program\n");
    return 2;
  }
  std::printf("one program rule's add, replacing the last call's; median of %d calls each\n",
              calls);
  const Timed api =
      MedianOf(calls, plugin.Run(), "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2");
  std::printf("%9.3f ms  status %u  Interface 2: the firewall's API, %zu rules in its store\n",
              api.median_ms, api.status, firewall.Rules().size());
  const Timed netsh_call =
      MedianOf(calls, plugin.Run(), "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,1");
  std::printf("%9.3f ms  status %u  Interface 1: netsh.exe started twice (the recording one)\n",
              netsh_call.median_ms, netsh_call.status);
  std::printf("Interface 2 takes %.1f%% of Interface 1's time\n",
              100.0 * api.median_ms / netsh_call.median_ms);
  return api.status == CORVANE_STATUS_DONE && netsh_call.status == CORVANE_STATUS_DONE ? 0 : 1;
}
