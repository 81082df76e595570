// The native shared object, loaded and called the way the engine calls the
// DLL, with the recording netsh.exe on PATH.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "recording_netsh.h"
#include "report_copy_check.h"
#include "run_time_execute.h"
#include "test_support.h"

namespace {

using corvane::RunTimeExecuteFn;

std::vector<std::string> progress;

std::int32_t RecordProgress(std::int32_t value, const char* caption) {
  progress.push_back(std::to_string(value) + " " + caption);
  return 0;
}

class SharedObject : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    handle_ = dlopen(CORVANE_SHARED_OBJECT, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    run_ = reinterpret_cast<RunTimeExecuteFn>(dlsym(handle_, "RunTimeExecute"));
    ASSERT_NE(run_, nullptr);
    run_utf8_ = reinterpret_cast<CorvaneRunTimeExecuteUtf8Fn>(dlsym(handle_, "RunTimeExecuteUtf8"));
    ASSERT_NE(run_utf8_, nullptr);
  }
  static void TearDownTestSuite() { dlclose(handle_); }

  static void* handle_;
  static RunTimeExecuteFn run_;
  static CorvaneRunTimeExecuteUtf8Fn run_utf8_;
};

void* SharedObject::handle_ = nullptr;
RunTimeExecuteFn SharedObject::run_ = nullptr;
CorvaneRunTimeExecuteUtf8Fn SharedObject::run_utf8_ = nullptr;

// The names that the shared object defines and exports, from its dynamic
// symbol table.
std::vector<std::string> ExportedNames(const std::string& image) {
  std::vector<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof(header));
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), image.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    const char* strings = image.data() + sections.at(section.sh_link).sh_offset;
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + section.sh_offset + at, sizeof(symbol));
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
          ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) {
        continue;
      }
      names.emplace_back(strings + symbol.st_name);
    }
  }
  return names;
}

TEST_F(SharedObject, ExportsOnlyTheEntryPointsAndTheReport) {
  const std::string image = corvane::test::ReadWholeFile(CORVANE_SHARED_OBJECT);
  ASSERT_GT(image.size(), static_cast<std::size_t>(EI_NIDENT));
  ASSERT_EQ(image[EI_CLASS], ELFCLASS64);
  std::vector<std::string> names = ExportedNames(image);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"CorvaneReport", "RunTimeExecute", "RunTimeExecuteUtf8"}));
}

// A copy of the shared object under a name of its own, so that it loads
// afresh whatever this program loaded before; unloaded and removed at the
// end.
class FreshCopy {
 public:
  FreshCopy() : path_(testing::TempDir() + "corvane-fresh-" + std::to_string(getpid()) + ".so") {
    std::ofstream(path_, std::ios::binary) << corvane::test::ReadWholeFile(CORVANE_SHARED_OBJECT);
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    run = reinterpret_cast<RunTimeExecuteFn>(dlsym(handle_, "RunTimeExecute"));
    report = reinterpret_cast<CorvaneReportFn>(dlsym(handle_, "CorvaneReport"));
  }
  ~FreshCopy() {
    if (handle_ != nullptr) dlclose(handle_);
    std::remove(path_.c_str());
  }
  FreshCopy(const FreshCopy&) = delete;
  FreshCopy& operator=(const FreshCopy&) = delete;

  RunTimeExecuteFn run = nullptr;
  CorvaneReportFn report = nullptr;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

TEST(SharedObjectReport, IsWhatTheLogFileGetsAtEveryBufferSize) {
  const corvane::test::RecordingNetsh netsh("shared_object_report");
  const FreshCopy plugin;
  ASSERT_NE(plugin.run, nullptr);
  ASSERT_NE(plugin.report, nullptr);
  // Before any executing call there is none.
  corvane::test::ExpectReportCopies(plugin.report, "");

  const std::string log = testing::TempDir() + "corvane-report-" + std::to_string(getpid());
  const char* const settings[] = {"0,Web,1,,80,0,0,,3", "0,\"x\"\"\",1,,80,0,0,,3",
                                  "1,,1,,53,1,0,,3,1"};
  for (const char* row : settings) {
    SCOPED_TRACE(row);
    std::remove(log.c_str());
    std::uint32_t status = 99;
    std::uint32_t length = 0;
    {
      const corvane::test::ScopedEnvironmentVariable variable(CORVANE_LOG_VARIABLE, log);
      length = plugin.run(0, "A,1", row, nullptr, &status, nullptr);
    }
    const std::string logged = corvane::test::ReadWholeFile(log);
    ASSERT_EQ(logged.rfind("Corvane: call ", 0), 0u) << logged;
    corvane::test::ExpectReportCopies(plugin.report, logged);

    // The copy-out call leaves it as it is.
    std::string handed_back(length + 1, '\0');
    EXPECT_EQ(plugin.run(0, nullptr, nullptr, nullptr, nullptr, handed_back.data()), 0u);
    corvane::test::ExpectReportCopies(plugin.report, logged);
  }
  std::remove(log.c_str());
}

TEST_F(SharedObject, RunsTheCommandAndHandsTheVariablesBack) {
  const corvane::test::RecordingNetsh log("shared_object");
  progress.clear();

  char before[2] = {'x', 'x'};
  EXPECT_EQ(run_(0, nullptr, nullptr, nullptr, nullptr, before), 0u);
  EXPECT_EQ(before[0], '\0');

  std::uint32_t status = 99;
  const char* variables = "INSTALLDIR, \"C:\\Program Files\\App\\\" , APP,App";
  const std::uint32_t length =
      run_(0, variables, "0,\"$APP$ Server\",0,$INSTALLDIR$\\server.exe,,,1,,2", &RecordProgress,
           &status, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(progress, (std::vector<std::string>{"0 Configure Firewall", "100 Configure Firewall"}));
  EXPECT_EQ(log.Log(),
            "program=" + corvane::test::RecordingNetsh::ProgramPath() +
                "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                "\narg=C:\\Program Files\\App\\server.exe\narg=name\narg==\narg=App Server"
                "\narg=scope\narg==\narg=SUBNET\narg=profile\narg==\narg=STANDARD\n");

  std::string buffer(length + 1, '\x55');
  EXPECT_EQ(run_(0, nullptr, nullptr, nullptr, nullptr, buffer.data()), 0u);
  EXPECT_EQ(buffer, std::string("INSTALLDIR,\"C:\\Program Files\\App\\\",APP,App") + '\0');
  EXPECT_EQ(progress.size(), 2u);
}

// The UTF-8 twin: the characters reach netsh as the settings have them, a
// Cyrillic name matches its upper case, and the text handed back is UTF-8
// too, copied out by either export.
TEST_F(SharedObject, RunsAUtf8CallWithItsCharactersIntact) {
  const corvane::test::RecordingNetsh log("shared_object_utf8");
  progress.clear();
  std::uint32_t status = 99;
  const char* variables = "имя,\"C:\\Программы\\Ωμέγα\\\",APP,服务器";
  const std::uint32_t length =
      run_utf8_(0, variables, "1,,0,$ИМЯ$app.exe,,,,,3", &RecordProgress, &status, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(progress, (std::vector<std::string>{"0 Configure Firewall", "100 Configure Firewall"}));
  EXPECT_EQ(log.Log(), "program=" + corvane::test::RecordingNetsh::ProgramPath() +
                           "\narg=firewall\narg=delete\narg=allowedprogram\narg=program\narg=="
                           "\narg=C:\\Программы\\Ωμέγα\\app.exe\narg=profile\narg==\narg=ALL\n");
  std::string buffer(length + 1, '\x55');
  EXPECT_EQ(run_(0, nullptr, nullptr, nullptr, nullptr, buffer.data()), 0u);
  EXPECT_EQ(buffer, std::string("имя,C:\\Программы\\Ωμέγα\\,APP,服务器") + '\0');
}

// Bytes that are not UTF-8 refuse the call before anything runs; the
// variables come back as they were passed.
TEST_F(SharedObject, RefusesAUtf8CallWhoseTextIsNotUtf8) {
  const corvane::test::RecordingNetsh log("shared_object_not_utf8");
  const char* variables = "A, caf\xE9";
  std::uint32_t status = 99;
  const std::uint32_t length =
      run_utf8_(0, variables, "1,,1,,53,1,0,,3", nullptr, &status, nullptr);
  EXPECT_EQ(status, 1u);
  EXPECT_EQ(log.Log(), "");
  std::string buffer(length + 1, '\x55');
  EXPECT_EQ(run_utf8_(0, nullptr, nullptr, nullptr, nullptr, buffer.data()), 0u);
  EXPECT_EQ(buffer, std::string(variables) + '\0');
}

TEST_F(SharedObject, ReportsANetworkShellThatCannotBeStarted) {
  std::optional<corvane::test::ScopedEnvironmentVariable> path;
  path.emplace("PATH", "/nonexistent-corvane");
  progress.clear();
  std::uint32_t status = 99;
  const std::uint32_t length = run_(0, "A,1", "1,,1,,53,1,0,,3", &RecordProgress, &status, nullptr);
  path.reset();
  EXPECT_EQ(status, 2u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(progress.size(), 2u);
}

}  // namespace
