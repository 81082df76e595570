#include <windows.h>

#include "test_support.h"

namespace corvane::test {

std::string TestProgramDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string program(path, length);
  return program.substr(0, program.find_last_of("\\/"));
}

}  // namespace corvane::test
