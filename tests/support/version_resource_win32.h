#pragma once

// A DLL's or EXE's version resource as Windows reads it (GetFileVersionInfo),
// and how it differs from what the build gives every file: the project's
// version, the file's name and what it is for, and the licence in its
// copyright entry.

#include <windows.h>

#include <string>
#include <vector>

namespace corvane::test {

// What one file's resource must say besides what all of them say.
struct ExpectedVersionResource {
  std::string file_name;    // OriginalFilename: "Corvane.dll"
  std::string description;  // FileDescription, exactly
  DWORD file_type;          // VFT_DLL or VFT_APP
};

// The entries of the resource's 040904E4 block that every file carries.
inline constexpr const char* kVersionStrings[] = {
    "CompanyName",      "FileDescription", "FileVersion",    "InternalName", "LegalCopyright",
    "OriginalFilename", "ProductName",     "ProductVersion", "CompileDate"};

// Each way the file's resource differs from `expected` and the project's
// version, one line each ("FileVersion is \"1.0\", not \"2.0.0.18\""); empty
// when it is all there. A file without a resource gives one line saying so.
std::vector<std::string> VersionResourceMismatches(const std::string& path,
                                                   const ExpectedVersionResource& expected);

// One string entry of the file's resource; empty when it has none.
std::string VersionResourceString(const std::string& path, const std::string& name);

}  // namespace corvane::test
