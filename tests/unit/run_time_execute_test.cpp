/*
 * Runs settings and variable texts through the executing call against a recorder, so no real
 * process starts, and checks three results: the status, the variables text handed back and the
 * ordered log of calls. The tests run once as ANSI and once as UTF-8. Exit results and active
 * profiles are scripted on recorder_ before Call, which leaves its outcome in status_ and length_.
 * The variables come back whether the commands succeed, fail or are refused. RunTimeExecuteWith is
 * used directly for the copy-out form, which takes a buffer and only hands over the text kept by
 * the last executing call.
 */
#include "run_time_execute.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_calls.h"
#include "test_support.h"
#include "test_systems.h"

namespace corvane {
namespace {

using test::CallRecorder;
using Log = std::vector<std::string>;

using test::kProgress0;
using test::kProgress100;

// The calls whose texts are ASCII go the same way in either encoding, so
// each runs as an ANSI and as a UTF-8 call; utf8_call_test.cpp has the
// UTF-8 calls' own.
class ExecutingCall : public test::EngineCallTest,
                      public testing::WithParamInterface<TextEncoding> {
 protected:
  // GetParam is already set when the fixture is constructed, so the base can take the encoding
  // here and every Call of the test uses it.
  ExecutingCall() : EngineCallTest(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(BothEncodings, ExecutingCall,
                         testing::Values(TextEncoding::kAnsi, TextEncoding::kUtf8),
                         [](const testing::TestParamInfo<TextEncoding>& param) {
                           // gtest accepts only letters, digits and underscores in these suffixes,
                           // and they must differ from each other, hence the plain names.
                           return param.param == TextEncoding::kAnsi ? "Ansi" : "Utf8";
                         });

TEST_P(ExecutingCall, RunsTheCommandBetweenTheProgressReportsAndHandsTheVariablesBack) {
  // Blanks around unquoted items are dropped and the quotes of "My App" are kept in the text
  // handed back. $NAME$ expands without those quotes. DIR already ends in a backslash, so
  // $DIR$app.exe becomes C:\Apps\app.exe.
  const std::string back =
      Call(" DIR , C:\\Apps\\ , NAME,\"My App\" ", "0,$NAME$,0,$DIR$app.exe,,,0,,");
  EXPECT_EQ(status_, 0u);
  EXPECT_EQ(recorder_.Log(),
            (Log{kProgress0,
                 "start netsh.exe firewall add allowedprogram program = \"C:\\Apps\\app.exe\""
                 " name = \"My App\" scope = ALL profile = ALL",
                 kProgress100}));
  EXPECT_EQ(back, "DIR,C:\\Apps\\,NAME,\"My App\"");
  // The length counts the text without its closing zero byte.
  EXPECT_EQ(length_, back.size());
}

const ProcessExit kExit0 = {true, 0u};
const ProcessExit kExit1 = {true, 1u};
// The process started, but its exit code could not be read. For an add this counts as a failed
// change, for a delete it changes nothing.
const ProcessExit kExitUnread = {true, std::nullopt};
const ProcessExit kNotStarted = {false, std::nullopt};

struct OutcomeCase {
  const char* settings;
  // Used up in order, one for each start. An empty list still lets an add end in kDone, so a start
  // with no scripted exit counts as a success.
  std::vector<ProcessExit> exits;
  // A bit mask: 0x5 gives domain,public and 0x6 gives private,public, so 1 is domain, 2 private
  // and 4 public. No value means that the read failed, and both that and 0x0 make a CURRENT add
  // fail before anything starts.
  std::optional<std::uint32_t> active_profiles;
  CallStatus status;
  Log between_progress;  // what the recorder logs between the progress reports
};

// The starts that the settings below give, written out.
const std::string kDel = "start netsh.exe advfirewall firewall delete rule name=\"Web\" dir=in";
const std::string kAdd =
    "start netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow";
const std::string kOldDeleteStart =
    "start netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL";
const std::string kOldAddStart =
    "start netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = ALL"
    " profile = ALL";
// Built from kDel, which must stay defined above it: constants of one source file are initialised
// in the order they are written.
const std::string kProgramDelete = kDel + " program=\"C:\\a.exe\"";
const std::string kProgramAddStart =
    kAdd + " program=\"C:\\a.exe\" enable=yes profile=any remoteip=any";
const std::string kTcpDelete = kDel + " protocol=TCP localport=80";
const std::string kTcpAdd = kAdd + " protocol=TCP localport=80 enable=yes profile=any remoteip=any";
const std::string kUdpDelete = kDel + " protocol=UDP localport=80";
const std::string kUdpAdd = kAdd + " protocol=UDP localport=80 enable=yes profile=any remoteip=any";
const std::string kTcpAddActive =
    kAdd + " protocol=TCP localport=80 enable=yes profile=domain,public remoteip=any";

TEST_P(ExecutingCall, StatusSaysWhatTheCommandsDid) {
  // With no Interface field the old interface is used. Read from the left: delete, no name, port
  // exception, no program, port 53, UDP, scope ALL, no addresses, profile ALL.
  const char* kOldDelete = "1,,1,,53,1,0,,3";
  const char* kOldAdd = "0,Web,1,,80,0,0,,3";
  const char* kProgramAdd = "0,Web,0,C:\\a.exe,,,0,,3,1";
  // Protocol 2 gives a TCP rule and a UDP rule, so an add makes four starts (delete and add for
  // TCP, then for UDP) and a delete makes two.
  const char* kBothAdd = "0,Web,1,,80,2,0,,3,1";
  const char* kBothDelete = "1,Web,1,,80,2,0,,3,1";
  // Profile 0 is CURRENT, which an add has to resolve through the active profiles.
  const char* kCurrentAdd = "0,Web,1,,80,0,0,,0,1";
  const char* kCurrentDelete = "1,Web,1,,80,0,0,,0,1";
  const OutcomeCase cases[] = {
      // The old interface: one command; only an add's exit code counts.
      {kOldDelete, {kExit0}, 0x7, CallStatus::kDone, {kOldDeleteStart}},
      {kOldDelete, {kExit1}, 0x7, CallStatus::kDone, {kOldDeleteStart}},
      {kOldDelete, {kExitUnread}, 0x7, CallStatus::kDone, {kOldDeleteStart}},
      {kOldAdd, {kExit0}, 0x7, CallStatus::kDone, {kOldAddStart}},
      {kOldAdd, {kExit1}, 0x7, CallStatus::kChangeFailed, {kOldAddStart}},
      {kOldAdd, {kExitUnread}, 0x7, CallStatus::kChangeFailed, {kOldAddStart}},
      {kOldAdd, {kNotStarted}, 0x7, CallStatus::kShellNotStarted, {kOldAddStart}},
      {"1,,1,,53,1,0,", {}, 0x7, CallStatus::kSettingsRefused, {}},
      // The advanced firewall: the delete before an add may fail, the add not.
      {kProgramAdd, {kExit1, kExit0}, 0x7, CallStatus::kDone, {kProgramDelete, kProgramAddStart}},
      {kProgramAdd,
       {kExit0, kExit1},
       0x7,
       CallStatus::kChangeFailed,
       {kProgramDelete, kProgramAddStart}},
      {kProgramAdd, {kNotStarted}, 0x7, CallStatus::kShellNotStarted, {kProgramDelete}},
      {kProgramAdd,
       {kExit0, kNotStarted},
       0x7,
       CallStatus::kShellNotStarted,
       {kProgramDelete, kProgramAddStart}},
      // A failed add stops the rest; one that fails late keeps what ran.
      {kBothAdd, {kExit0, kExitUnread}, 0x7, CallStatus::kChangeFailed, {kTcpDelete, kTcpAdd}},
      {kBothAdd,
       {kExit1, kExit0, kExit1, kExit0},
       0x7,
       CallStatus::kDone,
       {kTcpDelete, kTcpAdd, kUdpDelete, kUdpAdd}},
      {kBothAdd,
       {kExit0, kExit0, kExit0, kExit1},
       0x7,
       CallStatus::kChangeFailed,
       {kTcpDelete, kTcpAdd, kUdpDelete, kUdpAdd}},
      {kBothDelete, {kExit1, kExit1}, 0x7, CallStatus::kDone, {kTcpDelete, kUdpDelete}},
      {kBothDelete,
       {kExit0, kNotStarted},
       0x7,
       CallStatus::kShellNotStarted,
       {kTcpDelete, kUdpDelete}},
      // CURRENT: the active profiles are read once, before anything runs, and
      // only for an add.
      {kCurrentAdd, {}, 0x5, CallStatus::kDone, {"profiles", kTcpDelete, kTcpAddActive}},
      {kCurrentAdd, {}, std::nullopt, CallStatus::kChangeFailed, {"profiles"}},
      {kCurrentAdd, {}, 0x0, CallStatus::kChangeFailed, {"profiles"}},
      {kCurrentDelete, {kExit1}, std::nullopt, CallStatus::kDone, {kTcpDelete}},
      // A refusal comes first: nothing is read, nothing runs.
      {"0,,1,,80,0,0,,0,1", {}, 0x7, CallStatus::kSettingsRefused, {}},
  };
  for (const OutcomeCase& row : cases) {
    SCOPED_TRACE(row.settings + (" with " + std::to_string(row.exits.size()) + " exits"));
    // The rows share one recorder, so the log is emptied first; otherwise the calls of the row
    // before would be compared as well.
    recorder_.Clear();
    recorder_.SetExits(row.exits);
    recorder_.SetActiveProfiles(row.active_profiles);
    // The variables lose the blanks around B and keep the quotes. ODD is a name with no value
    // after it, and it must come back too, also when the settings are refused.
    const std::string back = Call("A,1, B ,\"x y\",ODD", row.settings);
    EXPECT_EQ(status_, static_cast<std::uint32_t>(row.status));
    // Both progress reports are expected in each row, even where nothing ran, so the rows list
    // only what lies between them.
    Log expected = {kProgress0};
    expected.insert(expected.end(), row.between_progress.begin(), row.between_progress.end());
    expected.push_back(kProgress100);
    EXPECT_EQ(recorder_.Log(), expected);
    EXPECT_EQ(back, "A,1,B,\"x y\",ODD");
  }
}

TEST_P(ExecutingCall, CurrentProfilesGoIntoTheAdd) {
  recorder_.SetActiveProfiles(0x6);
  Call("", "0,Web,0,C:\\a.exe,,,1,,0,1");
  // The add is the last start because the delete of the same rule goes first. 0x6 is 2 + 4, hence
  // private,public, and scope 1 becomes localsubnet.
  EXPECT_EQ(recorder_.Starts().back(),
            "netsh.exe advfirewall firewall add rule name=\"Web\" dir=in action=allow"
            " program=\"C:\\a.exe\" enable=yes profile=private,public remoteip=localsubnet");
}

TEST_P(ExecutingCall, AnInternalFailureStillReportsProgressAndHandsTheVariablesBack) {
  test::ThrowingSystem throwing;
  // The call runs against the throwing system while the progress reports still reach recorder_.
  // The failure must become a status and must not leave the call as an exception.
  EXPECT_EQ(Call("A,1", "1,,1,,53,1,0,,3", throwing), "A,1");
  EXPECT_EQ(status_, static_cast<std::uint32_t>(CallStatus::kInternalFailure));
  EXPECT_EQ(recorder_.Log(), (Log{kProgress0, kProgress100}));
}

TEST_P(ExecutingCall, EmptyOrNullVariablesGiveAnEmptyText) {
  // The cast gives the list one element type; a bare nullptr beside string literals would not let
  // the compiler deduce it.
  for (const char* variables : {static_cast<const char*>(nullptr), "", "   "}) {
    EXPECT_EQ(Call(variables, "1,,1,,53,1,0,,3"), "");
    EXPECT_EQ(length_, 0u);
    EXPECT_EQ(status_, 0u);
  }
  // Null settings are refused, but the variables are read and handed back all the same.
  EXPECT_EQ(Call("A,1", nullptr), "A,1");
  EXPECT_EQ(status_, static_cast<std::uint32_t>(CallStatus::kSettingsRefused));
}

TEST_P(ExecutingCall, CopyOutTouchesNothingElse) {
  SystemCalls& system = recorder_;
  // A fill byte that is not zero shows exactly which bytes the call writes.
  char before[4] = {'\x55', '\x55', '\x55', '\x55'};
  // Given a buffer, the call ignores the variables and settings and runs nothing. No executing
  // call has come before in this test, so the kept text is empty.
  EXPECT_EQ(RunTimeExecuteWith(system, encoding_, "ignored", "1,,1,,53,1,0,,3",
                               CallRecorder::Progress(), nullptr, before),
            0u);
  EXPECT_EQ(before[0], '\0');  // the empty text: one zero byte
  EXPECT_EQ(before[1], '\x55');
  EXPECT_TRUE(recorder_.Log().empty());

  // Keeps a text of 7 characters, which with its zero byte fills the 8-byte buffers below exactly.
  Call("A,\"a b\"", "1,,1,,53,1,0,,3");
  recorder_.Clear();
  std::uint32_t untouched = 7;
  std::string first(8, '\x55');
  std::string second(8, '\x55');
  RunTimeExecuteWith(system, encoding_, nullptr, nullptr, CallRecorder::Progress(), &untouched,
                     first.data());
  // Copying a second time must give the same bytes, so a copy-out does not use up the kept text.
  RunTimeExecuteWith(system, encoding_, nullptr, nullptr, CallRecorder::Progress(), &untouched,
                     second.data());
  EXPECT_EQ(std::string(first.c_str()), "A,\"a b\"");
  EXPECT_EQ(first, second);
  EXPECT_EQ(untouched, 7u);
  EXPECT_TRUE(recorder_.Log().empty());
}

TEST_P(ExecutingCall, EachExecutingCallReplacesTheText) {
  EXPECT_EQ(Call("FIRST,1", "1,,1,,53,1,0,,3"), "FIRST,1");
  EXPECT_EQ(Call("SECOND,2", "1,,1,,53,1,0,,3"), "SECOND,2");
  // Empty variables replace the kept text as well; SECOND,2 must not linger.
  EXPECT_EQ(Call("", "1,,1,,53,1,0,,3"), "");
}

}  // namespace
}  // namespace corvane
