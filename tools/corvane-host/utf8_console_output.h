#pragma once

namespace corvane::host {

// While it lives, a Windows console that the tool writes to shows its bytes
// as UTF-8, and afterwards has its own code page again; pipes and files get
// the bytes as they are either way. Nothing elsewhere.
class Utf8ConsoleOutput {
 public:
  Utf8ConsoleOutput();
  ~Utf8ConsoleOutput();
  Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
  Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

 private:
  // 0: nothing to put back. Only the Windows side has a code page to keep.
  [[maybe_unused]] unsigned previous_ = 0;
};

}  // namespace corvane::host
