// The native shared object, loaded and called the way the engine calls the
// DLL, with the recording netsh.exe on PATH.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stand_in_log.h"

namespace {

using ProgressProc = std::int32_t (*)(std::int32_t, const char*);
using RunTimeExecuteFn = std::uint32_t (*)(std::uint32_t, const char*, const char*, ProgressProc,
                                           std::uint32_t*, char*);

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
  }
  static void TearDownTestSuite() { dlclose(handle_); }

  static void* handle_;
  static RunTimeExecuteFn run_;
};

void* SharedObject::handle_ = nullptr;
RunTimeExecuteFn SharedObject::run_ = nullptr;

TEST_F(SharedObject, ExportsOnlyTheEntryPoint) {
  EXPECT_EQ(dlsym(handle_, "_ZN7corvane13ReadCommaTextB5cxx11EPKc"), nullptr);
  EXPECT_EQ(dlsym(handle_, "_ZN7corvane13VariablesTextB5cxx11E"), nullptr);
}

TEST_F(SharedObject, RunsTheCommandAndHandsTheVariablesBack) {
  StandInLog log("shared_object");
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
  EXPECT_EQ(log.Read(),
            "program=" + StandInLog::StandInPath() +
                "\narg=firewall\narg=add\narg=allowedprogram\narg=program\narg=="
                "\narg=C:\\Program Files\\App\\server.exe\narg=name\narg==\narg=App Server"
                "\narg=scope\narg==\narg=SUBNET\narg=profile\narg==\narg=STANDARD\n");

  std::string buffer(length + 1, '\x55');
  EXPECT_EQ(run_(0, nullptr, nullptr, nullptr, nullptr, buffer.data()), 0u);
  EXPECT_EQ(buffer, std::string("INSTALLDIR,\"C:\\Program Files\\App\\\",APP,App") + '\0');
  EXPECT_EQ(progress.size(), 2u);
}

TEST_F(SharedObject, ReportsANetworkShellThatCannotBeStarted) {
  const std::string old_path = std::getenv("PATH");
  setenv("PATH", "/nonexistent-corvane", 1);
  progress.clear();
  std::uint32_t status = 99;
  const std::uint32_t length = run_(0, "A,1", "1,,1,,53,1,0,,3", &RecordProgress, &status, nullptr);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(status, 2u);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(progress.size(), 2u);
}

}  // namespace
