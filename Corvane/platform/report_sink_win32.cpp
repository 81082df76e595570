#include <windows.h>

#include <string>
#include <vector>

#include "platform/report_sink.h"

namespace corvane {
namespace {

constexpr wchar_t kReportLogVariableW[] = L"CORVANE_LOG";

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

void PublishReport(const std::vector<std::string>& lines) noexcept {
  try {
    std::string block;
    for (const std::string& line : lines) {
      // The debugger's channel takes one line per call, ending in a line
      // feed.
      std::string debug_line = line + "\n";
      OutputDebugStringA(debug_line.c_str());
      block += line;
      block += "\r\n";
    }
    if (!block.empty()) AppendToReportLog(block);
  } catch (...) {
    // Out of memory: the report is lost, the call is not.
  }
}

}  // namespace corvane
