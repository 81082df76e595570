#pragma once

#include <windows.h>

namespace corvane {

// CreateProcessA and CreateProcessW behind one face, so that a start is
// written once for both forms of the command line: the ANSI one for an ANSI
// call, the wide one for a UTF-8 call, whose characters the ANSI code page
// may not hold.
struct AnsiStart {
  using Char = char;
  using StartupInfo = STARTUPINFOA;
  using StartupInfoEx = STARTUPINFOEXA;
  static constexpr const char* kCall = "CreateProcessA";

  static BOOL Create(const Char* program, Char* command_line, BOOL inherit, DWORD flags,
                     StartupInfo& startup, PROCESS_INFORMATION& info) noexcept {
    return CreateProcessA(program, command_line, nullptr, nullptr, inherit, flags, nullptr, nullptr,
                          &startup, &info);
  }
};

struct WideStart {
  using Char = wchar_t;
  using StartupInfo = STARTUPINFOW;
  using StartupInfoEx = STARTUPINFOEXW;
  static constexpr const char* kCall = "CreateProcessW";

  static BOOL Create(const Char* program, Char* command_line, BOOL inherit, DWORD flags,
                     StartupInfo& startup, PROCESS_INFORMATION& info) noexcept {
    return CreateProcessW(program, command_line, nullptr, nullptr, inherit, flags, nullptr, nullptr,
                          &startup, &info);
  }
};

}  // namespace corvane
