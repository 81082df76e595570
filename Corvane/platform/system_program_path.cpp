#include "platform/system_program_path.h"

#include <utility>

namespace corvane {
namespace {

template <typename Char>
BasicSystemProgram<Char> ProgramPath(const char* step, std::basic_string_view<Char> program,
                                     std::uint32_t (*read_directory)(Char*, std::uint32_t),
                                     LastErrorReader last_error) {
  if (program.empty()) return {{}, {step, kFileNotFoundError}};
  Char directory[kMaxSystemPathLength + 1] = {};
  const std::uint32_t length = read_directory(directory, kMaxSystemPathLength);
  if (length == 0) return {{}, {step, last_error()}};
  // A length past the buffer is the size it would need: no error was set.
  if (length >= kMaxSystemPathLength) return {{}, {step, kPathTooLongError}};
  std::basic_string<Char> path(directory, length);
  path += Char{'\\'};
  path += program;
  return {std::move(path), {}};
}

}  // namespace

SystemProgram SystemProgramPath(std::string_view program, SystemDirectoryReader read_directory,
                                LastErrorReader last_error) {
  return ProgramPath("GetSystemDirectoryA", program, read_directory, last_error);
}

WideSystemProgram SystemProgramPath(std::wstring_view program,
                                    WideSystemDirectoryReader read_directory,
                                    LastErrorReader last_error) {
  return ProgramPath("GetSystemDirectoryW", program, read_directory, last_error);
}

}  // namespace corvane
