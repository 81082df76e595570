#include "run_time_execute.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "variables_text.h"

namespace corvane {
namespace {

std::vector<std::string> started;
bool start_succeeds = true;

bool RecordStart(const std::string& command_line) {
  started.push_back(command_line);
  return start_succeeds;
}

bool ThrowOnStart(const std::string&) { throw std::bad_alloc(); }

std::vector<std::pair<std::int32_t, std::string>> progress_calls;

std::int32_t CORVANE_STDCALL RecordProgress(std::int32_t value, const char* caption) {
  progress_calls.emplace_back(value, caption);
  return 0;
}

class ExecutingCall : public testing::Test {
 protected:
  void SetUp() override {
    started.clear();
    progress_calls.clear();
    start_succeeds = true;
    VariablesText.clear();
  }

  // The engine's two calls; returns the copied-out text.
  std::string Call(const char* variables, const char* settings,
                   ProcessStarter start = &RecordStart) {
    status_ = 0xDEADBEEF;
    length_ = RunTimeExecuteWith(start, variables, settings, &RecordProgress, &status_, nullptr);
    std::string buffer(length_ + 1, '\xAA');
    EXPECT_EQ(RunTimeExecuteWith(start, nullptr, nullptr, nullptr, nullptr, buffer.data()), 0u);
    EXPECT_EQ(buffer.back(), '\0');
    buffer.pop_back();
    return buffer;
  }

  std::uint32_t status_ = 0;
  std::uint32_t length_ = 0;
};

const std::vector<std::pair<std::int32_t, std::string>> kBothProgressCalls = {
    {0, "Configure Firewall"}, {100, "Configure Firewall"}};

TEST_F(ExecutingCall, RunsTheCommandAndHandsTheVariablesBack) {
  const std::string back =
      Call(" DIR , C:\\Apps\\ , NAME,\"My App\" ", "0,$NAME$,0,$DIR$app.exe,,,0,,");
  EXPECT_EQ(status_, 0u);
  EXPECT_EQ(started, std::vector<std::string>{
                         "netsh.exe firewall add allowedprogram program = \"C:\\Apps\\app.exe\""
                         " name = \"My App\" scope = ALL profile = ALL"});
  EXPECT_EQ(progress_calls, kBothProgressCalls);
  EXPECT_EQ(back, "DIR,C:\\Apps\\,NAME,\"My App\"");
  EXPECT_EQ(length_, back.size());
}

TEST_F(ExecutingCall, EveryOutcomeReportsProgressAndHandsTheVariablesBack) {
  struct Case {
    const char* settings;
    bool start_succeeds;
    ProcessStarter start;
    CallStatus status;
    std::size_t started;
  };
  const Case cases[] = {
      {"1,,1,,53,1,0,,3", true, &RecordStart, CallStatus::kDone, 1},
      {"1,,1,,53,1,0,", true, &RecordStart, CallStatus::kSettingsRefused, 0},
      {"", true, &RecordStart, CallStatus::kSettingsRefused, 0},
      {"0,$LOOP$,1,,53,1,0,,", true, &RecordStart, CallStatus::kSettingsRefused, 0},
      {"1,,1,,53,1,0,,3", false, &RecordStart, CallStatus::kShellNotStarted, 1},
      {"1,,1,,53,1,0,,3", true, &ThrowOnStart, CallStatus::kInternalFailure, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.settings);
    SetUp();
    start_succeeds = row.start_succeeds;
    const std::string back = Call("A,1, LOOP ,x$LOOP$,ODD", row.settings, row.start);
    EXPECT_EQ(status_, static_cast<std::uint32_t>(row.status));
    EXPECT_EQ(started.size(), row.started);
    EXPECT_EQ(progress_calls, kBothProgressCalls);
    EXPECT_EQ(back, "A,1,LOOP,x$LOOP$,ODD");
  }
}

TEST_F(ExecutingCall, EmptyOrNullVariablesGiveAnEmptyText) {
  for (const char* variables : {static_cast<const char*>(nullptr), "", "   "}) {
    EXPECT_EQ(Call(variables, "1,,1,,53,1,0,,3"), "");
    EXPECT_EQ(length_, 0u);
    EXPECT_EQ(status_, 0u);
  }
  EXPECT_EQ(Call("A,1", nullptr), "A,1");
  EXPECT_EQ(status_, static_cast<std::uint32_t>(CallStatus::kSettingsRefused));
}

TEST_F(ExecutingCall, CopyOutTouchesNothingElse) {
  char before[4] = {'\x55', '\x55', '\x55', '\x55'};
  EXPECT_EQ(RunTimeExecuteWith(&RecordStart, "ignored", "1,,1,,53,1,0,,3", &RecordProgress, nullptr,
                               before),
            0u);
  EXPECT_EQ(before[0], '\0');  // nothing executed yet: one zero byte
  EXPECT_EQ(before[1], '\x55');
  EXPECT_TRUE(progress_calls.empty());
  EXPECT_TRUE(started.empty());

  Call("A,\"a b\"", "1,,1,,53,1,0,,3");
  progress_calls.clear();
  std::uint32_t untouched = 7;
  std::string first(8, '\x55');
  std::string second(8, '\x55');
  RunTimeExecuteWith(&RecordStart, nullptr, nullptr, &RecordProgress, &untouched, first.data());
  RunTimeExecuteWith(&RecordStart, nullptr, nullptr, &RecordProgress, &untouched, second.data());
  EXPECT_EQ(std::string(first.c_str()), "A,\"a b\"");
  EXPECT_EQ(first, second);
  EXPECT_EQ(untouched, 7u);
  EXPECT_TRUE(progress_calls.empty());
}

TEST_F(ExecutingCall, EachExecutingCallReplacesTheText) {
  EXPECT_EQ(Call("FIRST,1", "1,,1,,53,1,0,,3"), "FIRST,1");
  EXPECT_EQ(Call("SECOND,2", "1,,1,,53,1,0,,3"), "SECOND,2");
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3"), "");
}

TEST(CallStatusMeaning, NamesEveryStatus) {
  EXPECT_EQ(CallStatusMeaning(0), "done");
  EXPECT_EQ(CallStatusMeaning(1), "settings refused, nothing run");
  EXPECT_EQ(CallStatusMeaning(2), "network shell could not be started");
  EXPECT_EQ(CallStatusMeaning(3), "internal failure");
  EXPECT_EQ(CallStatusMeaning(4), "unknown status");
}

}  // namespace
}  // namespace corvane
