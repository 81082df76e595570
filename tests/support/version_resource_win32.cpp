#include "version_resource_win32.h"

#include <string_view>

namespace corvane::test {
namespace {

// The licence's words, as LICENSE names its holders.
constexpr std::string_view kCopyright = "Copyright (c) 2027 the Corvane developers. zlib licence.";

std::vector<char> VersionInfo(const std::string& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return {};
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return {};
  return info;
}

std::string StringOf(const std::vector<char>& info, const std::string& name) {
  void* value = nullptr;
  UINT size = 0;
  const std::string query = "\\StringFileInfo\\040904E4\\" + name;
  if (!VerQueryValueA(info.data(), query.c_str(), &value, &size) || value == nullptr) return {};
  return static_cast<const char*>(value);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Hex(DWORD value) {
  char digits[16];
  wsprintfA(digits, "0x%08lX", static_cast<unsigned long>(value));
  return digits;
}

}  // namespace

std::string VersionResourceString(const std::string& path, const std::string& name) {
  const std::vector<char> info = VersionInfo(path);
  return info.empty() ? std::string() : StringOf(info, name);
}

std::vector<std::string> VersionResourceMismatches(const std::string& path,
                                                   const ExpectedVersionResource& expected) {
  const std::vector<char> info = VersionInfo(path);
  if (info.empty()) return {path + " has no version resource"};
  std::vector<std::string> mismatches;
  const auto expect = [&mismatches](const std::string& what, const std::string& found,
                                    const std::string& wanted) {
    if (found != wanted) mismatches.push_back(what + " is " + found + ", not " + wanted);
  };

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
      fixed == nullptr) {
    return {path + " has no fixed version information"};
  }
  // The project's version, as CMake has it.
  const DWORD most = (CORVANE_VERSION_MAJOR << 16) | CORVANE_VERSION_MINOR;
  const DWORD least = (CORVANE_VERSION_PATCH << 16) | CORVANE_VERSION_TWEAK;
  expect("the file version's high word pair", Hex(fixed->dwFileVersionMS), Hex(most));
  expect("the file version's low word pair", Hex(fixed->dwFileVersionLS), Hex(least));
  expect("the product version's high word pair", Hex(fixed->dwProductVersionMS), Hex(most));
  expect("the product version's low word pair", Hex(fixed->dwProductVersionLS), Hex(least));
  expect("the file type", Hex(fixed->dwFileType), Hex(expected.file_type));

  WORD* translation = nullptr;
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < 4) {
    mismatches.push_back("no translation");
  } else {
    expect("the translation", Hex(translation[0]) + " " + Hex(translation[1]),
           Hex(0x0409) + " " + Hex(1252));
  }

  expect("FileVersion", Quoted(StringOf(info, "FileVersion")), Quoted(CORVANE_VERSION));
  expect("ProductVersion", Quoted(StringOf(info, "ProductVersion")), Quoted(CORVANE_VERSION));
  expect("ProductName", Quoted(StringOf(info, "ProductName")), Quoted("Corvane"));
  expect("OriginalFilename", Quoted(StringOf(info, "OriginalFilename")),
         Quoted(expected.file_name));
  expect("FileDescription", Quoted(StringOf(info, "FileDescription")),
         Quoted(expected.description));
  expect("LegalCopyright", Quoted(StringOf(info, "LegalCopyright")),
         Quoted(std::string(kCopyright)));
  for (const char* name : kVersionStrings) {
    if (StringOf(info, name).empty()) mismatches.push_back(std::string(name) + " is missing");
  }
  return mismatches;
}

}  // namespace corvane::test
