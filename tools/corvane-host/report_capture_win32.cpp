#include <windows.h>

#include <optional>
#include <string>

#include "platform/report_sink.h"
#include "report_capture.h"

namespace corvane::host {
namespace {

constexpr wchar_t kVariable[] = L"CORVANE_LOG";

// The variable's value; nothing when it is not set, which an empty value is
// told from by the last error.
std::optional<std::wstring> ReadVariable() {
  SetLastError(ERROR_SUCCESS);
  const DWORD needed = GetEnvironmentVariableW(kVariable, nullptr, 0);
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(kVariable, value.data(), needed);
  value.resize(length < needed ? length : 0);
  return value;
}

std::string ReadAndDelete(const std::wstring& path) {
  std::string bytes;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
  }
  DeleteFileW(path.c_str());
  return bytes;
}

}  // namespace

struct ReportCapture::Saved {
  std::optional<std::wstring> user_log;
  std::wstring own_log;
  bool finished = false;
};

ReportCapture::ReportCapture() : saved_(new Saved) {
  saved_->user_log = ReadVariable();
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t file[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length > 0 && length <= MAX_PATH && GetTempFileNameW(folder, L"cvn", 0, file) != 0) {
    saved_->own_log = file;
    SetEnvironmentVariableW(kVariable, file);
  }
}

ReportCapture::~ReportCapture() {
  Finish();
  delete saved_;
}

std::string ReportCapture::Finish() {
  if (saved_->finished) return {};
  saved_->finished = true;
  if (saved_->own_log.empty()) return {};
  const std::string report = ReadAndDelete(saved_->own_log);
  SetEnvironmentVariableW(kVariable, saved_->user_log ? saved_->user_log->c_str() : nullptr);
  if (saved_->user_log && !report.empty()) AppendToReportLog(report);
  return report;
}

}  // namespace corvane::host
