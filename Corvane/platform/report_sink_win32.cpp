#include <windows.h>

#include <string>
#include <vector>

#include "corvane_plugin.h"
#include "lists/utf16_text.h"
#include "platform/report_sink.h"
#include "platform/wide_text_win32.h"

namespace corvane {
namespace {

constexpr wchar_t kReportLogVariableW[] = L"" CORVANE_LOG_VARIABLE;

// X:\... and nothing else: a relative path would depend on the setup's
// current folder, and "\\" reaches shares, devices and pipes.
bool IsDriveAbsolutePath(const std::wstring& path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && path[2] == L'\\';
}

std::wstring ReportLogPath() {
  const DWORD needed = GetEnvironmentVariableW(kReportLogVariableW, nullptr, 0);
  if (needed == 0) return {};
  std::wstring path(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(kReportLogVariableW, path.data(), needed);
  if (length == 0 || length >= needed) return {};
  path.resize(length);
  return path;
}

// The debugger's channel takes one line per call, ending in a line feed. A
// UTF-8 line goes wide, so that a debugger shows its characters whatever the
// ANSI code page holds; a byte that is not UTF-8 shows as U+FFFD (replaced
// here: Wine's lenient conversion drops the byte after a bad lead byte).
void SendToDebugger(const std::string& line, TextEncoding encoding) {
  if (encoding == TextEncoding::kAnsi) {
    OutputDebugStringA((line + "\n").c_str());
    return;
  }
  std::u16string units;
  AppendUtf8AsUtf16(units, line);
  std::wstring wide = AsWide(units);
  wide += L'\n';
  OutputDebugStringW(wide.c_str());
}

}  // namespace

bool AppendToReportLog(std::string_view block) noexcept {
  try {
    const std::wstring path = ReportLogPath();
    if (!IsDriveAbsolutePath(path) || block.size() > MAXDWORD) return false;
    // Appending only; the identification level keeps a named pipe server
    // that the path might still reach from acting as the setup.
    const HANDLE file = CreateFileW(
        path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool appended =
        GetFileType(file) == FILE_TYPE_DISK &&
        WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
        written == block.size();
    CloseHandle(file);
    return appended;
  } catch (...) {
    return false;
  }
}

void PublishReport(const std::vector<std::string>& lines, std::string_view block,
                   TextEncoding encoding) noexcept {
  try {
    for (const std::string& line : lines) SendToDebugger(line, encoding);
    if (!block.empty()) AppendToReportLog(block);
  } catch (...) {
    // Out of memory: the report is lost, the call is not.
  }
}

}  // namespace corvane
