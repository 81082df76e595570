#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system_error.h"

namespace corvane {

// Windows' own codes for the two causes that no system call sets.
inline constexpr std::uint32_t kFileNotFoundError = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kPathTooLongError = 206;     // ERROR_FILENAME_EXCED_RANGE
inline constexpr std::uint32_t kMaxSystemPathLength = 260;  // MAX_PATH

// Reads the system directory as GetSystemDirectoryA does: writes at most
// `size` bytes, its zero included, and returns the length written; when the
// buffer is too small, returns the size it needs and writes nothing useful;
// returns 0 on failure, with the last error then saying why.
using SystemDirectoryReader = std::uint32_t (*)(char* buffer, std::uint32_t size);
using LastErrorReader = std::uint32_t (*)();

// Where a program in the system directory is, or why it cannot be named.
struct SystemProgram {
  std::string path;  // empty on failure
  FailedCall failure{};
};

// "<system directory>\<program>". A directory too long for the ANSI start
// functions (more than MAX_PATH bytes) fails with kPathTooLongError, not with
// whatever the last error happened to hold; an empty program fails with
// kFileNotFoundError. Only a read that gave 0 takes its cause from
// `last_error`.
SystemProgram SystemProgramPath(std::string_view program, SystemDirectoryReader read_directory,
                                LastErrorReader last_error);

}  // namespace corvane
