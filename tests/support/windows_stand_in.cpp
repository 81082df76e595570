#include "windows_stand_in.h"

#include <windows.h>

#include "test_support.h"

namespace corvane::test {

std::string SystemDirectory() {
  char path[MAX_PATH + 1] = {};
  GetSystemDirectoryA(path, MAX_PATH);
  return path;
}

std::string RealSystemDirectory() {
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

std::string StandInPath() { return TestProgramDirectory() + "\\..\\stand-in\\netsh.exe"; }

std::string SystemNetshPath() { return SystemDirectory() + "\\netsh.exe"; }

bool InstallStandInAsSystemNetsh() {
  return CopyFileA(StandInPath().c_str(), SystemNetshPath().c_str(), FALSE) != 0;
}

std::string StandInRecord(const std::string& command) {
  return "program=" + RealSystemDirectory() + "\\netsh.exe\ncommand=" + command +
         "\nstartup=flags:0x101 show:0\nconsole processes=1\nhandles=in:char out:pipe err:pipe\n";
}

std::string StandInRecords(const std::vector<std::string>& commands) {
  std::string records;
  for (const std::string& command : commands) records += StandInRecord(command);
  return records;
}

ScopedReportLog::ScopedReportLog(const std::string& name)
    : path_(TempDirectory() + "\\corvane-" + name + "-" + std::to_string(GetCurrentProcessId()) +
            ".log"),
      variable_("CORVANE_LOG", path_) {
  Clear();
}

ScopedReportLog::~ScopedReportLog() { Clear(); }

std::string ScopedReportLog::Read() const { return ReadWholeFile(path_); }

void ScopedReportLog::Clear() const { DeleteFileA(path_.c_str()); }

}  // namespace corvane::test
