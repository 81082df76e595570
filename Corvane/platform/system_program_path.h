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

// Reads the system directory as GetSystemDirectoryA (or, in wide characters,
// GetSystemDirectoryW) does: writes at most `size` characters, its zero
// included, and returns the length written; when the buffer is too small,
// returns the size it needs and writes nothing useful; returns 0 on failure,
// with the last error then saying why.
using SystemDirectoryReader = std::uint32_t (*)(char* buffer, std::uint32_t size);
using WideSystemDirectoryReader = std::uint32_t (*)(wchar_t* buffer, std::uint32_t size);
using LastErrorReader = std::uint32_t (*)();

// Where a program in the system directory is, or why it cannot be named.
template <typename Char>
struct BasicSystemProgram {
  std::basic_string<Char> path;  // empty on failure
  FailedCall failure{};
};
using SystemProgram = BasicSystemProgram<char>;
using WideSystemProgram = BasicSystemProgram<wchar_t>;

// "<system directory>\<program>". A directory too long for the start
// functions (more than MAX_PATH characters) fails with kPathTooLongError, not
// with whatever the last error happened to hold; an empty program fails with
// kFileNotFoundError. Only a read that gave 0 takes its cause from
// `last_error`. The failed step is named for the reader's form
// ("GetSystemDirectoryA", "GetSystemDirectoryW").
SystemProgram SystemProgramPath(std::string_view program, SystemDirectoryReader read_directory,
                                LastErrorReader last_error);
WideSystemProgram SystemProgramPath(std::wstring_view program,
                                    WideSystemDirectoryReader read_directory,
                                    LastErrorReader last_error);

}  // namespace corvane
