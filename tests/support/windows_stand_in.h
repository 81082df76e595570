#pragma once

// Windows paths and the recording netsh.exe, for the test programs that run
// the real Corvane.dll under Wine.

#include <optional>
#include <string>
#include <vector>

#include "lists/text_encoding.h"
#include "recording_netsh.h"

namespace corvane::test {

std::string SystemDirectory();  // as this program names it
// Where the system directory's files really are: a 32-bit process on 64-bit
// Windows sees SysWOW64 through the name System32; a 64-bit process sees
// System32 itself.
std::string RealSystemDirectory();
std::string TempDirectory();  // without a final backslash
std::string Lower(std::string text);
// Only A to Z lowered, so that a UTF-8 text's bytes stay as they are: for
// records, whose system directory may differ in case from Wine's own name.
std::string AsciiLower(std::string text);
// An ANSI text (this system's code page) in UTF-8, as a program started with
// it sees it in its wide form.
std::string AnsiToUtf8(const std::string& text);

// The recording netsh.exe that the build places beside the test programs'
// folder, and where the plug-in starts it from.
std::string StandInPath();
std::string SystemNetshPath();

// Copies the recording netsh.exe over the system directory's netsh.exe, and
// has Wine start that file (not its own netsh) from there.
bool InstallStandInAsSystemNetsh();

// What the recording netsh.exe logs for one start of `command`: started from
// the system directory, asked to keep its window hidden (STARTF_USESHOWWINDOW
// with SW_HIDE) and given a windowless console of its own (CREATE_NO_WINDOW;
// under Wine a console program started without it has no console at all),
// with the null device as its standard input and one pipe as its output and
// error (STARTF_USESTDHANDLES). The record has the command line that the
// stand-in received in its wide form, in UTF-8: `command` is in the call's
// encoding, so an ANSI command's characters are those of this system's code
// page and a UTF-8 command's are its own.
std::string StandInRecord(const std::string& command, TextEncoding encoding = TextEncoding::kAnsi);
// The same for several starts, in order.
std::string StandInRecords(const std::vector<std::string>& commands,
                           TextEncoding encoding = TextEncoding::kAnsi);

// CORVANE_LOG naming a fresh file in the temporary folder, named for `name`
// and this process, for as long as this lives; the file goes with it.
class ScopedReportLog {
 public:
  explicit ScopedReportLog(const std::string& name);
  ~ScopedReportLog();
  ScopedReportLog(const ScopedReportLog&) = delete;
  ScopedReportLog& operator=(const ScopedReportLog&) = delete;

  const std::string& Path() const { return path_; }
  std::string Read() const;  // what the calls have appended so far
  void Clear() const;
  // Points CORVANE_LOG elsewhere (nothing: unset); the file stays this one's.
  void PointAt(const std::optional<std::string>& value) { variable_.Set(value); }

 private:
  std::string path_;
  ScopedEnvironmentVariable variable_;
};

}  // namespace corvane::test
