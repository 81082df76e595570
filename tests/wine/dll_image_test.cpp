// The cross-built Corvane.dll as a file and a loaded image: its export, its
// imports, its size and its version resource. The release check runs the
// same cases on a release archive's DLLs: CORVANE_IMAGE_DLL names the one to
// check instead of the one built beside this program, and
// CORVANE_IMAGE_COMPILE_DATE the CompileDate it must carry. corvane-host.exe
// of the same width carries its own version resource, checked here too
// (CORVANE_IMAGE_HOST names a release's).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plugin_module_win32.h"
#include "test_support.h"
#include "version_resource_win32.h"
#include "windows_stand_in.h"

namespace {

using corvane::test::Lower;

// An environment variable's value; empty when it is unset.
std::string Setting(const char* name) {
  // std::getenv gives null for an unset variable, and a std::string must not be built from null. A
  // variable set to nothing reads the same as an unset one.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Called for the fixture's load and again by the tests that read the file on disk, so the loaded
// image and the file come from the same path.
std::string ImagePath() {
  const std::string named = Setting("CORVANE_IMAGE_DLL");
  return named.empty() ? corvane::test::BuiltPluginPath() : named;
}

// Each test gets its own fixture, so plugin_ is constructed from ImagePath() anew before SetUp
// runs.
class DllImage : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, which is why the tests use module_
    // without a null check.
    ASSERT_NE(plugin_.Module(), nullptr);
    module_ = plugin_.Module();
  }

  corvane::test::PluginModule plugin_{ImagePath()};
  HMODULE module_ = nullptr;
};

// The export directory and the imports, read from the loaded image. A
// process loads only a DLL of its own width, so the headers are this
// program's own kind (IMAGE_NT_HEADERS32 on i686, IMAGE_NT_HEADERS64 on
// x86-64).
const IMAGE_NT_HEADERS* NtHeaders(HMODULE module) {
  // A module handle is the address the image is mapped at, so the header's relative addresses can
  // be added to it as they are, with no translation to file offsets.
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}
constexpr WORD kMachine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;

// RunTimeExecute at ordinal 1, as it always was, CorvaneReport at 2 and
// RunTimeExecuteUtf8 at 3, each by its plain name alone.
TEST_F(DllImage, ExportsEachEntryByItsPlainNameAtItsOrdinal) {
  const auto* base = reinterpret_cast<const BYTE*>(module_);
  const IMAGE_NT_HEADERS* nt = NtHeaders(module_);
  EXPECT_EQ(nt->FileHeader.Machine, kMachine);
  // Fatal, because the magic decides the optional header's layout: DataDirectory sits at a
  // different offset in the 32-bit and 64-bit forms.
  ASSERT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // Zero means there is no export directory; adding it to base would read the DOS header as one.
  ASSERT_NE(entry.VirtualAddress, 0u);
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  EXPECT_EQ(exports->Base, 1u);
  EXPECT_EQ(exports->NumberOfFunctions, 3u);
  ASSERT_EQ(exports->NumberOfNames, 3u);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  // Runs parallel to the names. Each entry is an index into the function table, not an ordinal, so
  // Base is added below: index 0 with Base 1 gives "@1".
  const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  std::vector<std::string> named;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    named.push_back(std::string(reinterpret_cast<const char*>(base + names[i])) + " @" +
                    std::to_string(exports->Base + ordinals[i]));
  }
  // The name table is sorted by name for the loader's binary search, so CorvaneReport comes first
  // though its ordinal is 2.
  EXPECT_EQ(named, (std::vector<std::string>{"CorvaneReport @2", "RunTimeExecute @1",
                                             "RunTimeExecuteUtf8 @3"}));

  struct Export {
    const char* name;
    const void* found;
    WORD ordinal;
  };
  const Export rows[] = {
      {"RunTimeExecute", reinterpret_cast<const void*>(plugin_.Run()), 1},
      {"CorvaneReport", reinterpret_cast<const void*>(plugin_.Report()), 2},
      {"RunTimeExecuteUtf8",
       reinterpret_cast<const void*>(GetProcAddress(module_, "RunTimeExecuteUtf8")), 3},
  };
  for (const Export& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.found, nullptr);
    // MAKEINTRESOURCEA puts the ordinal where the name pointer goes, and GetProcAddress then looks
    // up by number. Name and ordinal must lead to the same address.
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(row.ordinal))),
              row.found);
  }
  // The stdcall decorations of i686, with and without the leading underscore. The suffix is the
  // size of the arguments in bytes: six of 4 bytes make @24, two make @8.
  const char* const decorated[] = {"_RunTimeExecute@24",     "RunTimeExecute@24",
                                   "_CorvaneReport@8",       "CorvaneReport@8",
                                   "_RunTimeExecuteUtf8@24", "RunTimeExecuteUtf8@24"};
  for (const char* name : decorated) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetProcAddress(module_, name), nullptr);
  }
  // One past the last ordinal.
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(4)), nullptr);
}

TEST_F(DllImage, ImportsOnlyWindowsSystemDlls) {
  const auto* base = reinterpret_cast<const BYTE*>(module_);
  const IMAGE_DATA_DIRECTORY& entry =
      NtHeaders(module_)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(entry.VirtualAddress, 0u);
  std::vector<std::string> imported;
  // The descriptors carry no count; an entry with a zero Name ends them.
  for (const auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress);
       import->Name != 0; ++import) {
    // DLL names ignore case, so KERNEL32.dll has to match the lower-case list below.
    imported.push_back(Lower(reinterpret_cast<const char*>(base + import->Name)));
  }
  // With an empty list the loop below would check nothing and pass.
  EXPECT_FALSE(imported.empty());
  for (const std::string& name : imported) {
    SCOPED_TRACE(name);
    // rfind with position 0 tries only the start of the name, so it is a prefix test:
    // api-ms-win-crt-runtime-l1-1-0.dll passes.
    const bool system = name == "kernel32.dll" || name == "user32.dll" || name == "msvcrt.dll" ||
                        name == "ole32.dll" || name == "oleaut32.dll" ||
                        name.rfind("api-ms-win-crt-", 0) == 0;
    EXPECT_TRUE(system);
  }
}

TEST_F(DllImage, StaysWithinItsSizeBudget) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(ImagePath().c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_LT(data.nFileSizeLow, corvane::test::kImageSizeBudget);
}

// The width this program and the DLL beside it are built for.
constexpr int kWidth = sizeof(void*) * 8;

TEST_F(DllImage, CarriesTheVersionResource) {
  const std::string dll = ImagePath();
  EXPECT_EQ(corvane::test::VersionResourceMismatches(
                dll, {"Corvane.dll", "Corvane Windows Firewall exception plug-in", VFT_DLL}),
            std::vector<std::string>{});
  const std::string date = corvane::test::VersionResourceString(dll, "CompileDate");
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
  // A release build's date is its SOURCE_DATE_EPOCH's, to the second.
  const std::string expected_date = Setting("CORVANE_IMAGE_COMPILE_DATE");
  if (!expected_date.empty()) {
    EXPECT_EQ(date, expected_date);
  }
}

// corvane-host.exe of the same width: the build's beside this program, or the
// one CORVANE_IMAGE_HOST names (a release's tools\corvane-host.exe).
TEST(HostImage, CarriesTheVersionResourceOfItsWidth) {
  std::string host = Setting("CORVANE_IMAGE_HOST");
  if (host.empty()) host = corvane::test::TestProgramDirectory() + "\\corvane-host.exe";
  const std::string description = "Corvane host tool: tries settings on the " +
                                  std::to_string(kWidth) + "-bit Corvane.dll outside a setup";
  EXPECT_EQ(
      corvane::test::VersionResourceMismatches(host, {"corvane-host.exe", description, VFT_APP}),
      std::vector<std::string>{});
}

}  // namespace
