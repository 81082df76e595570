#include <windows.h>

#include <cstdio>

#include "utf8_console_output.h"

namespace corvane::host {
namespace {

bool IsConsole(DWORD standard_handle) {
  return GetFileType(GetStdHandle(standard_handle)) == FILE_TYPE_CHAR;
}

}  // namespace

Utf8ConsoleOutput::Utf8ConsoleOutput() {
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
  const UINT current = GetConsoleOutputCP();
  if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) previous_ = current;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
  if (previous_ == 0) return;
  // What is still buffered is shown in UTF-8 too.
  std::fflush(stdout);
  std::fflush(stderr);
  SetConsoleOutputCP(previous_);
}

}  // namespace corvane::host
