// A recording stand-in for netsh.exe: appends its own path, the exact command
// line it received and what it was told about its window and console to the
// file named by CORVANE_NETSH_LOG (or prints them), and changes no firewall.
// The path and the command line are the wide ones (GetModuleFileNameW,
// GetCommandLineW), written as UTF-8, so every character that reached it is
// in the record whatever the ANSI code page holds.
// CORVANE_NETSH_EXIT sets its exit codes (see stand_in_exit.h);
// CORVANE_NETSH_SLEEP_MS makes it take a while before it writes anything, so a
// caller that does not wait for it is caught. After logging it writes the
// bytes of the files that CORVANE_NETSH_STDOUT and CORVANE_NETSH_STDERR name
// to its standard output and error; CORVANE_NETSH_PROBE_HANDLE names a handle
// value of its caller's that it tries to signal as an event;
// CORVANE_NETSH_CLOSE_OUTPUT=<name> makes it close its output once written,
// set the event "<name>-closed" and stay until "<name>-go" is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stand_in_exit.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();
  return text;
}

// Byte for byte: WriteFile, not the C runtime's text mode.
void WriteFileNamedBy(const char* variable, DWORD standard_handle) {
  const char* path = std::getenv(variable);
  if (path == nullptr) return;
  const std::string bytes = ReadLogText(path);
  const HANDLE out = GetStdHandle(standard_handle);
  for (std::size_t at = 0; at < bytes.size();) {
    DWORD written = 0;
    if (!WriteFile(out, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    at += written;
  }
}

const char* HandleType(DWORD standard_handle) {
  switch (GetFileType(GetStdHandle(standard_handle))) {
    case FILE_TYPE_CHAR: return "char";
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_DISK: return "disk";
    default: return "none";
  }
}

// A handle this process inherited keeps its value here; one it did not is
// no event of its own.
const char* Probe(const char* value) {
  const auto handle = reinterpret_cast<HANDLE>(std::strtoul(value, nullptr, 0));
  return SetEvent(handle) ? "signalled" : "no such handle";
}

// Ends the output early, says so, and stays until told to go.
void CloseOutputAndLinger(const std::string& name) {
  // The C runtime holds copies of its own.
  std::fclose(stdout);
  std::fclose(stderr);
  CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
  if (GetStdHandle(STD_ERROR_HANDLE) != GetStdHandle(STD_OUTPUT_HANDLE)) {
    CloseHandle(GetStdHandle(STD_ERROR_HANDLE));
  }
  const HANDLE closed = CreateEventA(nullptr, TRUE, FALSE, (name + "-closed").c_str());
  const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (name + "-go").c_str());
  SetEvent(closed);
  WaitForSingleObject(go, 60 * 1000);
  CloseHandle(go);
  CloseHandle(closed);
}

}  // namespace

int main() {
  if (const char* sleep_ms = std::getenv("CORVANE_NETSH_SLEEP_MS")) Sleep(std::atoi(sleep_ms));
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  DWORD console_processes[8] = {};
  const DWORD consoles = GetConsoleProcessList(console_processes, 8);

  const char* log_path = std::getenv("CORVANE_NETSH_LOG");
  const int exit_code = StandInExitCode(ReadLogText(log_path), "program=");
  std::FILE* log = log_path != nullptr ? std::fopen(log_path, "ab") : stdout;
  if (log == nullptr) return 90;
  std::fprintf(log, "program=%s\ncommand=%s\n", Utf8(self).c_str(),
               Utf8(GetCommandLineW()).c_str());
  std::fprintf(log, "startup=flags:0x%lx show:%u\nconsole processes=%lu\n",
               static_cast<unsigned long>(startup.dwFlags),
               static_cast<unsigned>(startup.wShowWindow), static_cast<unsigned long>(consoles));
  std::fprintf(log, "handles=in:%s out:%s err:%s\n", HandleType(STD_INPUT_HANDLE),
               HandleType(STD_OUTPUT_HANDLE), HandleType(STD_ERROR_HANDLE));
  if (const char* probe = std::getenv("CORVANE_NETSH_PROBE_HANDLE")) {
    std::fprintf(log, "probe=%s\n", Probe(probe));
  }
  if (log != stdout) std::fclose(log);
  WriteFileNamedBy("CORVANE_NETSH_STDOUT", STD_OUTPUT_HANDLE);
  WriteFileNamedBy("CORVANE_NETSH_STDERR", STD_ERROR_HANDLE);
  if (const char* name = std::getenv("CORVANE_NETSH_CLOSE_OUTPUT")) CloseOutputAndLinger(name);
  return exit_code;
}
