#pragma once

// What a process sends to the debugger's channel, caught as it goes: each
// OutputDebugString call raises an exception with the text's length (its
// zero included) and address, which a vectored handler sees before any
// debugger would.

#include <string>
#include <vector>

namespace corvane::test {

// One text sent: an ANSI one's bytes as they are, a wide one's in UTF-8.
struct DebugString {
  bool wide = false;
  std::string text;
  bool operator==(const DebugString&) const = default;
};

// Catches every text sent to the debugger's channel while it lives. A wide
// text caught here goes no further (one that no handler takes comes again
// as an ANSI text).
class DebuggerOutput {
 public:
  DebuggerOutput();
  ~DebuggerOutput();
  DebuggerOutput(const DebuggerOutput&) = delete;
  DebuggerOutput& operator=(const DebuggerOutput&) = delete;

  bool Catching() const { return handler_ != nullptr; }
  const std::vector<DebugString>& Strings() const;
  void Clear();

 private:
  void* handler_ = nullptr;
};

// Whether `sent` is the UTF-8 text as OutputDebugStringW passes it on: wide,
// as Windows 10 and later raise it; or, where the system raises only the
// ANSI form (older Windows, Wine 8), converted from UTF-16 to the ANSI code
// page, which the UTF-8 bytes themselves would not give.
bool SentWide(const DebugString& sent, const std::string& utf8_text);

}  // namespace corvane::test
