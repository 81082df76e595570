#include <unistd.h>

#include "test_support.h"

namespace corvane::test {

std::string TestProgramDirectory() {
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  const std::string program = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  return program.substr(0, program.find_last_of('/'));
}

}  // namespace corvane::test
