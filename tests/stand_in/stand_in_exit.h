#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The exit code for this start of the recording netsh.exe. CORVANE_NETSH_EXIT
// is a comma-separated list: the first start exits with the first code, the
// second with the second, and every start past the list with the last one
// ("1" makes every start exit 1). Each record that the log already holds
// (each line that starts with `record_start`) is an earlier start.
inline int StandInExitCode(const std::string& log_text, const char* record_start) {
  std::size_t earlier_starts = 0;
  for (std::size_t at = log_text.find(record_start); at != std::string::npos;
       at = log_text.find(record_start, at + 1)) {
    if (at == 0 || log_text[at - 1] == '\n') ++earlier_starts;
  }
  const char* codes = std::getenv("CORVANE_NETSH_EXIT");
  if (codes == nullptr || *codes == '\0') return 0;
  std::string list = codes;
  std::size_t from = 0;
  for (std::size_t i = 0; i < earlier_starts; ++i) {
    const std::size_t comma = list.find(',', from);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return std::atoi(list.c_str() + from);
}

inline std::string ReadLogText(const char* path) {
  std::string text;
  if (path == nullptr) return text;
  if (std::FILE* in = std::fopen(path, "rb")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), in)) > 0;) {
      text.append(chunk, got);
    }
    std::fclose(in);
  }
  return text;
}

// Writes the bytes of the file that the variable names, if it names one.
inline void CopyFileNamedBy(const char* variable, std::FILE* out) {
  const char* path = std::getenv(variable);
  if (path == nullptr) return;
  const std::string bytes = ReadLogText(path);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fflush(out);
}
