// How long the shipped Corvane.dll takes on the expansion's costly inputs
// (bench/expansion_inputs.h): each call goes through the real export, and
// each is refused (past the work bound, or with a command longer than
// Windows takes), so no process ever starts. Prints the median of several
// calls for each input, with the code page it ran under. A benchmark, not a
// test: it asserts nothing about time. scripts/wine-timing runs it at code
// pages 1252 and 932.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "expansion_inputs.h"

namespace {

std::string HostDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory(path, length);
  return directory.substr(0, directory.find_last_of('\\'));
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                    const LARGE_INTEGER& frequency) {
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const HMODULE module = LoadLibraryA((HostDirectory() + "\\Corvane.dll").c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load Corvane.dll beside this program\n");
    return 2;
  }
  // Through void*, as GetProcAddress's own type says nothing of the export's.
  const auto run_time_execute = reinterpret_cast<CorvaneRunTimeExecuteFn>(
      reinterpret_cast<void*>(GetProcAddress(module, "RunTimeExecute")));
  if (run_time_execute == nullptr) {
    std::fprintf(stderr, "Corvane.dll has no RunTimeExecute\n");
    return 2;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::printf("code page %u, median of %d calls each\n", GetACP(), calls);
  int unexpected = 0;
  for (const corvane::bench::CallInput& input : corvane::bench::CostlyCalls()) {
    std::vector<double> times;
    std::uint32_t status = CORVANE_STATUS_DONE;
    for (int call = 0; call < calls; ++call) {
      LARGE_INTEGER start;
      LARGE_INTEGER end;
      QueryPerformanceCounter(&start);
      run_time_execute(0, input.variables.c_str(), input.settings.c_str(), nullptr, &status,
                       nullptr);
      QueryPerformanceCounter(&end);
      times.push_back(Milliseconds(start, end, frequency));
    }
    std::sort(times.begin(), times.end());
    std::printf("%9.3f ms  status %u  %s\n", times[times.size() / 2], status, input.name.c_str());
    // Every input is meant to be refused; any other status would have run
    // a command, and the figure would not be the expansion's.
    if (status != CORVANE_STATUS_SETTINGS_REFUSED) ++unexpected;
  }
  FreeLibrary(module);
  return unexpected == 0 ? 0 : 1;
}
