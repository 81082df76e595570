#include <windows.h>
// windows.h first: objbase.h builds on it.
#include <objbase.h>

#include "platform/process_identity.h"

namespace corvane {

std::uint32_t CurrentProcessId() noexcept { return GetCurrentProcessId(); }

std::uint32_t RandomCallPart() noexcept {
  GUID guid{};
  if (SUCCEEDED(CoCreateGuid(&guid))) {
    // Data1 is all random in a version 4 GUID.
    return static_cast<std::uint32_t>(guid.Data1);
  }
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint32_t>(counter.QuadPart);
}

bool ProcessRuns(std::uint32_t process_id) noexcept {
  // The idle process, never a call's.
  if (process_id == 0) return true;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD exit_code = 0;
  const bool ended = GetExitCodeProcess(process, &exit_code) != 0 && exit_code != STILL_ACTIVE;
  CloseHandle(process);
  return !ended;
}

}  // namespace corvane
