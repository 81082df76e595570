#include "windows_stand_in.h"

#include <windows.h>

#include "corvane_plugin.h"
#include "test_support.h"

namespace corvane::test {

std::string SystemDirectory() {
  char path[MAX_PATH + 1] = {};
  GetSystemDirectoryA(path, MAX_PATH);
  return path;
}

std::string RealSystemDirectory() {
  // A 64-bit process, and a 32-bit one on 32-bit Windows, sees its system
  // directory as it is; GetSystemWow64DirectoryA answers a 64-bit process too,
  // so only a WOW64 process asks it.
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return SystemDirectory();
  char path[MAX_PATH + 1] = {};
  return GetSystemWow64DirectoryA(path, MAX_PATH) != 0 ? std::string(path) : SystemDirectory();
}

std::string TempDirectory() {
  char path[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, path);
  std::string directory = path;
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return directory;
}

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& byte : text) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return text;
}

std::string AnsiToUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), units);
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::string StandInPath() { return TestProgramDirectory() + "\\..\\stand-in\\netsh.exe"; }

std::string SystemNetshPath() { return SystemDirectory() + "\\netsh.exe"; }

namespace {

// Wine starts its built-in netsh.exe for the 64-bit system directory's
// netsh.exe, whatever file is there, unless its load order says the file
// itself. The value is Wine's own: Windows never reads it.
bool StartTheFileUnderWine() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  static const char kNative[] = "native";
  const LONG set = RegSetValueExA(key, "netsh.exe", 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(kNative), sizeof(kNative));
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

}  // namespace

bool InstallStandInAsSystemNetsh() {
  return CopyFileA(StandInPath().c_str(), SystemNetshPath().c_str(), FALSE) != 0 &&
         StartTheFileUnderWine();
}

std::string StandInRecord(const std::string& command, TextEncoding encoding) {
  return "program=" + AnsiToUtf8(RealSystemDirectory()) + "\\netsh.exe\ncommand=" +
         (encoding == TextEncoding::kAnsi ? AnsiToUtf8(command) : command) +
         "\nstartup=flags:0x101 show:0\nconsole processes=1\nhandles=in:char out:pipe err:pipe\n";
}

std::string StandInRecords(const std::vector<std::string>& commands, TextEncoding encoding) {
  std::string records;
  for (const std::string& command : commands) records += StandInRecord(command, encoding);
  return records;
}

ScopedReportLog::ScopedReportLog(const std::string& name)
    : path_(TempDirectory() + "\\corvane-" + name + "-" + std::to_string(GetCurrentProcessId()) +
            ".log"),
      variable_(CORVANE_LOG_VARIABLE, path_) {
  Clear();
}

ScopedReportLog::~ScopedReportLog() { Clear(); }

std::string ScopedReportLog::Read() const { return ReadWholeFile(path_); }

void ScopedReportLog::Clear() const { DeleteFileA(path_.c_str()); }

}  // namespace corvane::test
