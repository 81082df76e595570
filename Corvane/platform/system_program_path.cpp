#include "platform/system_program_path.h"

#include <utility>

namespace corvane {

SystemProgram SystemProgramPath(std::string_view program, SystemDirectoryReader read_directory,
                                LastErrorReader last_error) {
  constexpr const char* kStep = "GetSystemDirectoryA";
  if (program.empty()) return {{}, {kStep, kFileNotFoundError}};
  char directory[kMaxSystemPathLength + 1] = {};
  const std::uint32_t length = read_directory(directory, kMaxSystemPathLength);
  if (length == 0) return {{}, {kStep, last_error()}};
  // A length past the buffer is the size it would need: no error was set.
  if (length >= kMaxSystemPathLength) return {{}, {kStep, kPathTooLongError}};
  std::string path(directory, length);
  path += '\\';
  path += program;
  return {std::move(path), {}};
}

}  // namespace corvane
