#pragma once

// What the NSIS tests need of UTF-16: Unicode installers read and write it,
// the tests compare in UTF-8, and the programs under test are started with
// wide command lines that no ANSI code page could carry.

#include <string>

namespace corvane::test {

// UTF-16 as UTF-8; an unpaired surrogate gives "<not UTF-16>" instead, so a
// text cut inside a pair cannot pass for a good one.
std::string Utf8FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);

// The bytes of a file that a Unicode NSIS installer wrote with
// FileWriteUTF16LE, as UTF-8.
std::string Utf8FromUtf16Bytes(const std::string& bytes);

// Starts `program` with exactly `command_line` and waits for it; its exit
// code, or -1 when it could not be started.
int RunWide(const std::wstring& program, std::wstring command_line);

}  // namespace corvane::test
