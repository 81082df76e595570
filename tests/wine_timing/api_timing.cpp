// One add of a program's rule through Interface 2 (the firewall's API, in
// the calling process) against the tests' firewall holding 500 and then
// 5,000 rules of other programs, beside the same add through Interface 1 (a
// delete and an add, each a start of the recording netsh.exe), in one run.
// Each call replaces the rule the call before added, as an upgrade does.
// Prints the median of several calls of each, their ratios, and the calls
// one Interface 2 add made on the tests' firewall's objects, with what the
// read cost a stored rule that the call does not replace. A benchmark, not
// a test: it asserts nothing about time. scripts/wine-api-timing runs it.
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

constexpr char kApiAdd[] = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,2";
constexpr char kNetshAdd[] = "0,\"Acme Server\",0,C:\\Acme\\server.exe,,,1,,3,1";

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

// One more add, its calls on the tests' firewall counted: every one, the
// read's, and the read's share of each stored rule that the add does not
// replace (its get_Name and its part of the enumeration's batches; a rule
// it replaces has its properties read too).
void PrintCalls(const corvane::test::FakeServerModule& fake, CorvaneRunTimeExecuteFn run,
                std::size_t stored) {
  fake.Reset();
  std::uint32_t status = CORVANE_STATUS_DONE;
  run(0, "", kApiAdd, nullptr, &status, nullptr);
  const long names = fake.Calls("get_Name");
  const long nexts = fake.Calls("Next");
  const long enumerations = fake.Calls("_NewEnum");
  const long read_whole = fake.Calls("get_Protocol");
  const long read = enumerations + nexts + names + fake.Calls("get_Direction") +
                    fake.Calls("get_ApplicationName") + read_whole + fake.Calls("get_LocalPorts") +
                    fake.Calls("get_IcmpTypesAndCodes");
  const double not_matching = static_cast<double>(stored) - static_cast<double>(read_whole);
  std::printf(
      "           calls on the firewall's objects: %ld in all, %ld reading (_NewEnum %ld, "
      "Next %ld, get_Name %ld, %ld rule(s) read whole); %.3f per stored rule not replaced\n",
      fake.Calls(), read, enumerations, nexts, names, read_whole,
      static_cast<double>(enumerations + nexts + names - read_whole) / not_matching);
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const corvane::test::FakeFirewallRegistration registration;
  const corvane::test::RecordingNetsh netsh("api-timing");
  corvane::test::TestFirewall firewall("api-timing");
  const corvane::test::FakeServerModule fake;
  if (!registration.Registered() || !netsh.Installed() || !fake.Loaded()) {
    std::fprintf(stderr,
                 "cannot register or load the test firewall, or install the recording netsh\n");
    return 2;
  }
  const corvane::test::PluginModule plugin;
  if (plugin.Run() == nullptr) {
    std::fprintf(stderr, "cannot load Corvane.dll beside this program\n");
    return 2;
  }
  std::printf("one program rule's add, replacing the last call's; median of %d calls each\n",
              calls);
  std::vector<Timed> api;
  for (const std::size_t others : {std::size_t{500}, std::size_t{5000}}) {
    firewall.Seed(corvane::test::OtherProgramsRules(others));
    const Timed timed = MedianOf(calls, plugin.Run(), kApiAdd);
    const std::size_t stored = firewall.Stored().size();
    std::printf("%9.3f ms  status %u  Interface 2: the firewall's API, %zu rules in its store\n",
                timed.median_ms, timed.status, stored);
    PrintCalls(fake, plugin.Run(), stored);
    api.push_back(timed);
  }
  const Timed netsh_call = MedianOf(calls, plugin.Run(), kNetshAdd);
  std::printf("%9.3f ms  status %u  Interface 1: netsh.exe started twice (the recording one)\n",
              netsh_call.median_ms, netsh_call.status);
  std::printf("Interface 2 takes %.2f times as long at 5,000 rules as at 500\n",
              api[1].median_ms / api[0].median_ms);
  std::printf("Interface 2 at 500 rules takes %.1f%% of Interface 1's time\n",
              100.0 * api[0].median_ms / netsh_call.median_ms);
  const bool done =
      std::all_of(api.begin(), api.end(),
                  [](const Timed& timed) { return timed.status == CORVANE_STATUS_DONE; }) &&
      netsh_call.status == CORVANE_STATUS_DONE;
  return done ? 0 : 1;
}
