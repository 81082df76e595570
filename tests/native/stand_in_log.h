#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

// Puts the recording netsh.exe first on PATH and points its log at a fresh
// file for one test; both are undone afterwards.
class StandInLog {
 public:
  explicit StandInLog(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("corvane-" + name + "-" + std::to_string(::getpid()) + ".log")),
        old_path_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {
    std::filesystem::remove(path_);
    setenv("CORVANE_NETSH_LOG", path_.c_str(), 1);
    setenv("PATH", (std::string(CORVANE_STAND_IN_DIR) + ":" + old_path_).c_str(), 1);
  }
  ~StandInLog() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("CORVANE_NETSH_LOG");
    std::filesystem::remove(path_);
  }

  std::string Read() const { return corvane::test::ReadWholeFile(path_); }

  static std::string StandInPath() { return std::string(CORVANE_STAND_IN_DIR) + "/netsh.exe"; }

 private:
  std::filesystem::path path_;
  std::string old_path_;
};
