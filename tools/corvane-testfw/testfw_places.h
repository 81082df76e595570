#pragma once

#include <optional>
#include <string>

// Where the tool finds the test firewall's files, in UTF-8 Windows paths.
namespace corvane::testfw {

// The server DLL of this program's width, beside the program.
std::string ServerBesideProgram();
// Where install puts the store unless told: in the prefix's ProgramData.
std::string DefaultStorePath();
// The store the firewall uses now: CORVANE_FAKE_NETFW_STORE, else the one
// install registered in this program's view; nothing when neither is there.
std::optional<std::string> CurrentStorePath();
// A Windows path as the host system names it, under Wine; nothing elsewhere.
std::optional<std::string> HostPath(const std::string& path);
// Makes the folder that holds `path`, and the ones above it; false when it
// cannot be made.
bool MakeParentFolder(const std::string& path);
// The path made absolute from the current folder, so every process finds it.
std::string FullPath(const std::string& path);
bool FileExists(const std::string& path);
// A whole file's bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

}  // namespace corvane::testfw
