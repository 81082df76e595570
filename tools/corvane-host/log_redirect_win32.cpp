#include <windows.h>

#include <optional>
#include <string>

#include "log_redirect.h"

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

}  // namespace

struct LogRedirect::State {
  std::optional<std::wstring> previous;
  std::wstring own_file;
  bool restored = false;
};

LogRedirect::LogRedirect() : state_(std::make_unique<State>()) {
  state_->previous = ReadVariable();
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t file[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length > 0 && length <= MAX_PATH && GetTempFileNameW(folder, L"cvn", 0, file) != 0) {
    state_->own_file = file;
    SetEnvironmentVariableW(kVariable, file);
  }
}

LogRedirect::~LogRedirect() {
  Restore();
  if (!state_->own_file.empty()) DeleteFileW(state_->own_file.c_str());
}

bool LogRedirect::Redirected() const { return !state_->own_file.empty(); }

bool LogRedirect::WasSet() const { return state_->previous.has_value(); }

std::string LogRedirect::TakeFile() {
  std::string bytes;
  const HANDLE file =
      CreateFileW(state_->own_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
  }
  DeleteFileW(state_->own_file.c_str());
  return bytes;
}

void LogRedirect::Restore() {
  if (!Redirected() || state_->restored) return;
  state_->restored = true;
  SetEnvironmentVariableW(kVariable, state_->previous ? state_->previous->c_str() : nullptr);
}

}  // namespace corvane::host
