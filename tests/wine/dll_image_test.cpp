// The cross-built Corvane.dll as a file and a loaded image: its export, its
// imports, its size and its version resource.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "windows_stand_in.h"

namespace {

using corvane::test::Lower;

std::string HostDirectory() { return corvane::test::TestProgramDirectory(); }

class DllImage : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((HostDirectory() + "\\Corvane.dll").c_str());
    ASSERT_NE(module_, nullptr);
    entry_ = reinterpret_cast<const void*>(GetProcAddress(module_, "RunTimeExecute"));
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  const void* entry_ = nullptr;
};

// The export directory and the imports, read from the loaded image.
const IMAGE_NT_HEADERS32* NtHeaders(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
}

TEST_F(DllImage, ExportsOnlyRunTimeExecuteByNameAndOrdinalOne) {
  const auto* base = reinterpret_cast<const BYTE*>(module_);
  const IMAGE_NT_HEADERS32* nt = NtHeaders(module_);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(entry.VirtualAddress, 0u);
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  EXPECT_EQ(exports->NumberOfFunctions, 1u);
  ASSERT_EQ(exports->NumberOfNames, 1u);
  EXPECT_EQ(exports->Base, 1u);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "RunTimeExecute");
  EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))), entry_);
  EXPECT_EQ(GetProcAddress(module_, "_RunTimeExecute@24"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "RunTimeExecute@24"), nullptr);
}

TEST_F(DllImage, ImportsOnlyWindowsSystemDlls) {
  const auto* base = reinterpret_cast<const BYTE*>(module_);
  const IMAGE_DATA_DIRECTORY& entry =
      NtHeaders(module_)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(entry.VirtualAddress, 0u);
  std::vector<std::string> imported;
  for (const auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress);
       import->Name != 0; ++import) {
    imported.push_back(Lower(reinterpret_cast<const char*>(base + import->Name)));
  }
  EXPECT_FALSE(imported.empty());
  for (const std::string& name : imported) {
    SCOPED_TRACE(name);
    const bool system = name == "kernel32.dll" || name == "user32.dll" || name == "msvcrt.dll" ||
                        name == "ole32.dll" || name == "oleaut32.dll" ||
                        name.rfind("api-ms-win-crt-", 0) == 0;
    EXPECT_TRUE(system);
  }
}

TEST_F(DllImage, StaysUnder256Kilobytes) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA((HostDirectory() + "\\Corvane.dll").c_str(),
                                   GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_LT(data.nFileSizeLow, 256u * 1024u);
}

std::string VersionString(const std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &size) || value == nullptr) return {};
  return static_cast<const char*>(value);
}

TEST_F(DllImage, CarriesTheVersionResource) {
  const std::string dll = HostDirectory() + "\\Corvane.dll";
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(dll.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(dll.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // The project's version, as CMake has it.
  const DWORD most = (CORVANE_VERSION_MAJOR << 16) | CORVANE_VERSION_MINOR;
  const DWORD least = (CORVANE_VERSION_PATCH << 16) | CORVANE_VERSION_TWEAK;
  EXPECT_EQ(fixed->dwFileVersionMS, most);
  EXPECT_EQ(fixed->dwFileVersionLS, least);
  EXPECT_EQ(fixed->dwProductVersionMS, most);
  EXPECT_EQ(fixed->dwProductVersionLS, least);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);

  EXPECT_EQ(VersionString(info, "FileVersion"), CORVANE_VERSION);
  EXPECT_EQ(VersionString(info, "ProductVersion"), CORVANE_VERSION);
  EXPECT_EQ(VersionString(info, "OriginalFilename"), "Corvane.dll");
  const std::string date = VersionString(info, "CompileDate");
  SCOPED_TRACE(date);
  bool has_weekday = false;
  for (const char* day :
       {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}) {
    has_weekday = has_weekday || date.rfind(std::string(day) + ", ", 0) == 0;
  }
  EXPECT_TRUE(has_weekday);
  bool has_month = false;
  for (const char* month : {"January", "February", "March", "April", "May", "June", "July",
                            "August", "September", "October", "November", "December"}) {
    has_month = has_month || date.find(month) != std::string::npos;
  }
  EXPECT_TRUE(has_month);
}

}  // namespace
