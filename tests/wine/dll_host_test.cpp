// The cross-built Corvane.dll, loaded and called under Wine by a host of its
// own width the way the setup engine does, with a recording netsh.exe in the
// system directory and planted copies where a search-order lookup would look
// first. The contract's tables run through both exports, RunTimeExecute with
// ANSI texts and RunTimeExecuteUtf8 with UTF-8 ones, against the command line
// that the recording netsh received in its wide form.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "export_call.h"
#include "export_under_test.h"
#include "lists/text_encoding.h"
#include "plugin_module_win32.h"
#include "recording_netsh.h"
#include "test_support.h"
#include "windows_stand_in.h"

namespace {

using corvane::TextEncoding;
using corvane::test::TempDirectory;

// The system directory's name may differ in case from Wine's own; nothing
// but ASCII letters is lowered, so every other character is compared as it is.
std::string Lower(const std::string& text) { return corvane::test::AsciiLower(text); }

std::string HostDirectory() { return corvane::test::TestProgramDirectory(); }
std::string ReadAll(const std::string& path) { return corvane::test::ReadWholeFile(path); }

const std::string kStandIn = corvane::test::StandInPath();
const std::string kSystemNetsh = corvane::test::SystemNetshPath();

// Each progress call, with what the recording netsh.exe had logged by then:
// progress 0 must come before any command has run, progress 100 after the
// last has ended.
struct ProgressCall {
  std::int32_t value;
  std::string caption;
  std::string log_by_then;
  bool operator==(const ProgressCall&) const = default;
};
std::vector<ProgressCall> progress_calls;
std::string progress_log_path;

std::int32_t __stdcall RecordProgress(std::int32_t value, const char* caption) {
  progress_calls.push_back({value, caption, ReadAll(progress_log_path)});
  return 12345;  // not read
}

std::vector<ProgressCall> BothProgressCalls(const std::string& log_at_end) {
  return {{0, "Configure Firewall", ""}, {100, "Configure Firewall", log_at_end}};
}

struct RunCase {
  const char* variables;
  const char* settings;
  std::vector<std::string> commands;
  const char* handed_back;
};

using corvane::test::ExportUnderTest;
using corvane::test::kAnsiExport;
using corvane::test::kUtf8Export;

class DllHostCalls : public testing::Test {
 protected:
  explicit DllHostCalls(const ExportUnderTest& under_test) : export_(under_test) {}

  static void SetUpTestSuite() {
    // Planted copies beside the host and in the current directory: a
    // search-order lookup would run one of these instead.
    const std::string planted = TempDirectory() + "\\corvane-planted";
    CreateDirectoryA(planted.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(kStandIn.c_str(), (planted + "\\netsh.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(kStandIn.c_str(), (HostDirectory() + "\\netsh.exe").c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryA(planted.c_str()));
  }

  void SetUp() override {
    // A fresh load per test: the DLL's text starts empty each time.
    plugin_.emplace();
    ASSERT_NE(plugin_->Module(), nullptr);
    entry_ = reinterpret_cast<const void*>(GetProcAddress(plugin_->Module(), export_.name));
    ASSERT_NE(entry_, nullptr) << export_.name;
    netsh_.emplace("dll-host");
    ASSERT_TRUE(netsh_->Installed());
    log_ = netsh_->LogPath();
    progress_log_path = log_;
    // Every start takes a while before it logs: a call that does not wait
    // reports progress 100 before the log is complete.
    netsh_->SetPauseMs(150);
    progress_calls.clear();
  }

  void TearDown() override {
    netsh_.reset();
    plugin_.reset();
  }

  // The stand-in's records of these commands, in the export's encoding.
  std::string Records(const std::vector<std::string>& commands) const {
    return corvane::test::StandInRecords(commands, export_.encoding);
  }
  std::string Record(const std::string& command) const { return Records({command}); }

  // One call through the export; on i686 it checks the stdcall stack contract.
  std::uint32_t Call(const char* variables, const char* settings, std::uint32_t* status,
                     char* buffer) {
    return CallRunTimeExecute(entry_, 0x5EED, variables, settings, &RecordProgress, status, buffer);
  }

  std::string CopyOut(std::uint32_t length) {
    std::string buffer(length + 1, '\x55');
    EXPECT_EQ(Call(nullptr, nullptr, nullptr, buffer.data()), 0u);
    EXPECT_EQ(buffer.back(), '\0');
    buffer.pop_back();
    return buffer;
  }

  void Restart() {
    DeleteFileA(log_.c_str());
    progress_calls.clear();
  }

  // One call that must succeed: its commands recorded in order, progress 0
  // and 100 around them, and the variables handed back twice alike.
  void ExpectRuns(const RunCase& row) {
    SCOPED_TRACE(row.settings);
    Restart();
    std::uint32_t status = 0xDEADBEEF;
    const std::uint32_t length = Call(row.variables, row.settings, &status, nullptr);
    EXPECT_EQ(status, 0u);
    const std::string records = Records(row.commands);
    // The system directory's name may differ in case from Wine's own.
    EXPECT_EQ(Lower(ReadAll(log_)), Lower(records));
    ASSERT_EQ(progress_calls.size(), 2u);
    progress_calls[1].log_by_then = Lower(progress_calls[1].log_by_then);
    EXPECT_EQ(progress_calls, BothProgressCalls(Lower(records)));
    EXPECT_EQ(length, std::string(row.handed_back).size());
    EXPECT_EQ(CopyOut(length), row.handed_back);
    EXPECT_EQ(CopyOut(length), row.handed_back);  // again: the same text
    EXPECT_EQ(progress_calls.size(), 2u);
  }

  // One call whose settings are refused: status 1, nothing run, the
  // variables handed back as they came (a text "A,1" stays "A,1").
  void ExpectRefused(const char* variables, const char* settings) {
    Restart();
    std::uint32_t status = 0;
    const std::uint32_t length = Call(variables, settings, &status, nullptr);
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(CopyOut(length), variables);
    EXPECT_EQ(ReadAll(log_), "");
  }

  const ExportUnderTest export_;
  std::optional<corvane::test::PluginModule> plugin_;
  const void* entry_ = nullptr;
  std::optional<corvane::test::RecordingNetsh> netsh_;
  std::string log_;
};

// The contract's tables, through each export.
class DllHost : public DllHostCalls, public testing::WithParamInterface<ExportUnderTest> {
 protected:
  DllHost() : DllHostCalls(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(BothExports, DllHost, testing::Values(kAnsiExport, kUtf8Export),
                         corvane::test::ExportName);

// What only the ANSI export has: the system's code page.
class DllHostAnsi : public DllHostCalls {
 protected:
  DllHostAnsi() : DllHostCalls(kAnsiExport) {}
};

// What only the UTF-8 export has: characters of any script.
class DllHostUtf8 : public DllHostCalls {
 protected:
  DllHostUtf8() : DllHostCalls(kUtf8Export) {}
};

TEST_P(DllHost, CopyOutBeforeAnyExecutingCallWritesOneZeroByte) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Call(nullptr, nullptr, nullptr, buffer), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_TRUE(progress_calls.empty());
}

const std::string kDeleteRule = "netsh.exe advfirewall firewall delete rule ";
const std::string kAddRule = "netsh.exe advfirewall firewall add rule ";

TEST_P(DllHost, RunsTheExactCommandFromTheSystemDirectory) {
  const RunCase cases[] = {
      {"",
       "1,,1,,53,1,0,,3",
       {"netsh.exe firewall delete portopening protocol = UDP port = 53 profile = ALL"},
       ""},
      {"INSTALLDIR, \"C:\\Program Files\\Acme\\\" ,APP,Acme",
       "0,\"$APP$ Server\",0,$INSTALLDIR$\\bin\\server.exe,,,1,,2",
       {"netsh.exe firewall add allowedprogram program = \"C:\\Program "
        "Files\\Acme\\bin\\server.exe\""
        " name = \"Acme Server\" scope = SUBNET profile = STANDARD"},
       "INSTALLDIR,\"C:\\Program Files\\Acme\\\",APP,Acme"},
      {"PORT,8443,NET,\"10.0.0.0/8,192.168.1.1\"",
       "0,Web,1,,$port$,0,2,$NET$,0",
       {"netsh.exe firewall add portopening protocol = TCP port = 8443 name = \"Web\""
        " scope = CUSTOM addresses = \"10.0.0.0/8,192.168.1.1\" profile = CURRENT"},
       "PORT,8443,NET,\"10.0.0.0/8,192.168.1.1\""},
      {"SHARE,\\\\\\\\server\\\\apps",
       "1,,0,$SHARE$\\\\tool.exe,,,,,1",
       {"netsh.exe firewall delete allowedprogram program = \"\\\\server\\apps\\tool.exe\""
        " profile = DOMAIN"},
       "SHARE,\\\\\\\\server\\\\apps"},
      // The advanced firewall: each add after a delete of the same rule.
      {"INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
       "0,Acme,0,$INSTALLDIR$\\a.exe,,,1,,2,1",
       {kDeleteRule + "name=\"Acme\" dir=in program=\"C:\\Program Files\\Acme\\a.exe\"",
        kAddRule + "name=\"Acme\" dir=in action=allow program=\"C:\\Program Files\\Acme\\a.exe\""
                   " enable=yes profile=private remoteip=localsubnet"},
       "INSTALLDIR,\"C:\\Program Files\\Acme\\\""},
      {"",
       "0,Web,1,,80,2,2,\"10.0.0.5,10.0.0.6\",3,1",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAddRule + "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
                   " profile=any remoteip=\"10.0.0.5,10.0.0.6\"",
        kDeleteRule + "name=\"Web\" dir=in protocol=UDP localport=80",
        kAddRule + "name=\"Web\" dir=in action=allow protocol=UDP localport=80 enable=yes"
                   " profile=any remoteip=\"10.0.0.5,10.0.0.6\""},
       ""},
      {"",
       "1,Web,1,,80,2,,,0,1",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=80",
        kDeleteRule + "name=\"Web\" dir=in protocol=UDP localport=80"},
       ""},
      // Options after the tenth field, and port lists.
      {"",
       "0,\"Acme Sync\",1,,\"5000-5010,6000\",2,0,,3,1,\"description=Acme file sync\"",
       {kDeleteRule + "name=\"Acme Sync\" dir=in protocol=TCP localport=5000-5010,6000",
        kAddRule + "name=\"Acme Sync\" dir=in action=allow protocol=TCP localport=5000-5010,6000"
                   " enable=yes profile=any remoteip=any description=\"Acme file sync\"",
        kDeleteRule + "name=\"Acme Sync\" dir=in protocol=UDP localport=5000-5010,6000",
        kAddRule + "name=\"Acme Sync\" dir=in action=allow protocol=UDP localport=5000-5010,6000"
                   " enable=yes profile=any remoteip=any description=\"Acme file sync\""},
       ""},
      {"PORT,443",
       "0,\"Acme Update\",1,,any,0,0,,3,1,dir=out,remoteport=$PORT$",
       {kDeleteRule + "name=\"Acme Update\" dir=out protocol=TCP localport=any",
        kAddRule + "name=\"Acme Update\" dir=out action=allow protocol=TCP localport=any"
                   " enable=yes profile=any remoteip=any remoteport=443"},
       "PORT,443"},
      {"",
       "0,\"Acme Agent\",0,C:\\Windows\\System32\\svchost.exe,,,1,,3,1,service=AcmeAgent",
       {kDeleteRule + "name=\"Acme Agent\" dir=in program=\"C:\\Windows\\System32\\svchost.exe\"",
        kAddRule + "name=\"Acme Agent\" dir=in action=allow"
                   " program=\"C:\\Windows\\System32\\svchost.exe\" enable=yes profile=any"
                   " remoteip=localsubnet service=\"AcmeAgent\""},
       ""},
      {"",
       "1,\"Acme Update\",1,,any,0,,,,1,DIR=Out,remoteport=443",
       {kDeleteRule + "name=\"Acme Update\" dir=out protocol=TCP localport=any"},
       ""},
  };
  for (const RunCase& row : cases) ExpectRuns(row);
}

// Run again by ctest with LANG=ja_JP.UTF-8 (ANSI code page 932), where
// CORVANE_REQUIRE_CODE_PAGE makes a wrong code page a failure.
TEST_F(DllHostAnsi, DoubleByteTextsUnderCodePage932) {
  if (GetACP() != 932) {
    if (std::getenv("CORVANE_REQUIRE_CODE_PAGE") != nullptr) FAIL() << "code page " << GetACP();
    GTEST_SKIP() << "needs ANSI code page 932";
  }
  // 0x95 0x5C is one character whose trail byte is a backslash: neither
  // folded with the backslash after it nor taken as a final backslash.
  std::uint32_t status = 99;
  const std::uint32_t length =
      Call("DIR,C:\\\x95\x5c", "0,\x95\x5c,0,$dir$\\app.exe,,,0,,", &status, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(ReadAll(log_), Record("netsh.exe firewall add allowedprogram program = "
                                  "\"C:\\\x95\x5c\\app.exe\" name = \"\x95\x5c\" scope = ALL"
                                  " profile = ALL"));
  EXPECT_EQ(CopyOut(length), "DIR,C:\\\x95\x5c");

  // "ポート 竹": the trail bytes of ポ (0x83 0x7C) and 竹 (0x92 0x7C) are no
  // "|", in the name, its description and its service alike.
  const std::string name = "\x83\x7c\x81\x5b\x83\x67 \x92\x7c";
  const std::string variables = "N,\"" + name + "\"";
  const std::string settings =
      "0,$N$,0,C:\\a.exe,,,0,,3,1,\"description=" + name + "\",service=\x92\x7c";
  ExpectRuns({variables.c_str(),
              settings.c_str(),
              {kDeleteRule + "name=\"" + name + "\" dir=in program=\"C:\\a.exe\"",
               kAddRule + "name=\"" + name + "\" dir=in action=allow program=\"C:\\a.exe\"" +
                   " enable=yes profile=any remoteip=any service=\"\x92\x7c\" description=\"" +
                   name + "\""},
              variables.c_str()});
  // A "|" after such a character is one.
  ExpectRefused("A,1", "0,\"\x83\x7c|\",1,,80,0,0,,3,1");
  ExpectRefused("A,1", "0,Web,1,,80,0,0,,3,1,\"description=\x92\x7c|\"");
}

// The last call's report, through CorvaneReport.
std::string KeptReport(const corvane::test::PluginModule& plugin) {
  const CorvaneReportFn report = plugin.Report();
  if (report == nullptr) return "(no CorvaneReport)";
  std::string text(report(nullptr, 0) + 1, '\0');
  report(text.data(), static_cast<std::uint32_t>(text.size()));
  text.pop_back();
  return text;
}

// Whether the bytes are well-formed UTF-8, as the system reads it.
bool IsUtf8(const std::string& text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

// Names and paths in Chinese, Cyrillic and Greek and characters outside the
// Basic Multilingual Plane, none of them in the ANSI code page, reach netsh
// as they are. Names match by their characters' simple upper case ($ИМЯ$
// for имя, $φακελος$ for ΦΑΚΕΛΟΣ); outside the plane a character matches
// only itself. Run again by ctest under code page 932: the same texts give
// the same commands whatever the code page.
TEST_F(DllHostUtf8, RunsTheCharactersOfAnyScript) {
  const RunCase cases[] = {
      {"INSTALLDIR,\"C:\\Users\\\xe6\x9d\x8e\xe6\x98\x8e\\\xe5\xba\x94\xe7\x94\xa8\\\","
       "\xe5\x90\x8d\xe7\xa7\xb0,\xe9\x98\xb2\xe7\x81\xab\xe5\xa2\x99",
       "0,\"$\xe5\x90\x8d\xe7\xa7\xb0$ \xe8\xa7\x84\xe5\x88\x99\",0,"
       "$INSTALLDIR$\\\xe6\x9c\x8d\xe5\x8a\xa1\xf0\xa0\x80\x8b.exe,,,1,,3,1",
       {kDeleteRule +
            "name=\"\xe9\x98\xb2\xe7\x81\xab\xe5\xa2\x99 \xe8\xa7\x84\xe5\x88\x99\" dir=in"
            " program=\"C:\\Users\\\xe6\x9d\x8e\xe6\x98\x8e\\\xe5\xba\x94\xe7\x94\xa8\\"
            "\xe6\x9c\x8d\xe5\x8a\xa1\xf0\xa0\x80\x8b.exe\"",
        kAddRule + "name=\"\xe9\x98\xb2\xe7\x81\xab\xe5\xa2\x99 \xe8\xa7\x84\xe5\x88\x99\" dir=in"
                   " action=allow program=\"C:\\Users\\\xe6\x9d\x8e\xe6\x98\x8e\\"
                   "\xe5\xba\x94\xe7\x94\xa8\\\xe6\x9c\x8d\xe5\x8a\xa1\xf0\xa0\x80\x8b.exe\""
                   " enable=yes profile=any remoteip=localsubnet"},
       "INSTALLDIR,C:\\Users\\\xe6\x9d\x8e\xe6\x98\x8e\\\xe5\xba\x94\xe7\x94\xa8\\,"
       "\xe5\x90\x8d\xe7\xa7\xb0,\xe9\x98\xb2\xe7\x81\xab\xe5\xa2\x99"},
      // имя,"Сервер Acme",ПУТЬ,C:\Программы\Acme
      {"\xd0\xb8\xd0\xbc\xd1\x8f,\"\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80 Acme\","
       "\xd0\x9f\xd0\xa3\xd0\xa2\xd0\xac,C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0"
       "\xd0\xbc\xd0\xbc\xd1\x8b\\Acme",
       // $ИМЯ$ and $путь$\сервер.exe
       "0,$\xd0\x98\xd0\x9c\xd0\xaf$,0,$\xd0\xbf\xd1\x83\xd1\x82\xd1\x8c$\\"
       "\xd1\x81\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80.exe,,,0,,2,1",
       {kDeleteRule +
            "name=\"\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80 Acme\" dir=in"
            " program=\"C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc"
            "\xd0\xbc\xd1\x8b\\Acme\\\xd1\x81\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80.exe\"",
        kAddRule +
            "name=\"\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80 Acme\" dir=in action=allow"
            " program=\"C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc"
            "\xd0\xbc\xd1\x8b\\Acme\\\xd1\x81\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80.exe\""
            " enable=yes profile=private remoteip=any"},
       "\xd0\xb8\xd0\xbc\xd1\x8f,\"\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80 Acme\","
       "\xd0\x9f\xd0\xa3\xd0\xa2\xd0\xac,C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0"
       "\xd0\xbc\xd0\xbc\xd1\x8b\\Acme"},
      // ΦΑΚΕΛΟΣ,C:\Εφαρμογές, in the old firewall context: $φακελος$, its
      // final sigma upper-cased to Σ.
      {"\xce\xa6\xce\x91\xce\x9a\xce\x95\xce\x9b\xce\x9f\xce\xa3,C:\\\xce\x95\xcf\x86\xce\xb1"
       "\xcf\x81\xce\xbc\xce\xbf\xce\xb3\xce\xad\xcf\x82",
       "0,\xce\x94\xce\xb9\xce\xb1\xce\xba\xce\xbf\xce\xbc\xce\xb9\xcf\x83\xcf\x84\xce\xae\xcf\x82,"
       "0,$\xcf\x86\xce\xb1\xce\xba\xce\xb5\xce\xbb\xce\xbf\xcf\x82$\\app.exe,,,1,,3",
       {"netsh.exe firewall add allowedprogram program = "
        "\"C:\\\xce\x95\xcf\x86\xce\xb1\xcf\x81\xce\xbc"
        "\xce\xbf\xce\xb3\xce\xad\xcf\x82\\app.exe\" name = "
        "\"\xce\x94\xce\xb9\xce\xb1\xce\xba\xce\xbf"
        "\xce\xbc\xce\xb9\xcf\x83\xcf\x84\xce\xae\xcf\x82\" scope = SUBNET profile = ALL"},
       "\xce\xa6\xce\x91\xce\x9a\xce\x95\xce\x9b\xce\x9f\xce\xa3,C:\\\xce\x95\xcf\x86\xce\xb1"
       "\xcf\x81\xce\xbc\xce\xbf\xce\xb3\xce\xad\xcf\x82"},
      // Deseret's small letter U+10428 names a variable; its capital,
      // U+10400, outside the plane, is not the same name and stays as written.
      {"\xf0\x90\x90\xa8,Deseret,APP,\xf0\x9f\x94\xa5",
       "0,\"$\xf0\x90\x90\xa8$ $app$ $\xf0\x90\x90\x80$\",1,,443,0,0,,3,1",
       {kDeleteRule + "name=\"Deseret \xf0\x9f\x94\xa5 $\xf0\x90\x90\x80$\" dir=in protocol=TCP"
                      " localport=443",
        kAddRule + "name=\"Deseret \xf0\x9f\x94\xa5 $\xf0\x90\x90\x80$\" dir=in action=allow"
                   " protocol=TCP localport=443 enable=yes profile=any remoteip=any"},
       "\xf0\x90\x90\xa8,Deseret,APP,\xf0\x9f\x94\xa5"},
  };
  for (const RunCase& row : cases) {
    ExpectRuns(row);
    EXPECT_TRUE(IsUtf8(KeptReport(*plugin_)));
  }
}

// Bytes that are not UTF-8 anywhere in either text refuse the call: status
// 1, both progress calls, nothing run, a report that names the fault in
// UTF-8; the variables go back as read when they are UTF-8, and as the
// engine passed them when they are not.
TEST_F(DllHostUtf8, RefusesTextsThatAreNotUtf8) {
  struct Row {
    const char* name;
    std::string variables;
    std::string settings;
    std::string handed_back;
  };
  const Row rows[] = {
      {"overlong form", "A, 1",
       "0,\"A\xc0\xaf"
       "B\",1,,80,0,0,,3,1",
       "A,1"},
      {"surrogate", "A, 1", "0,\"\xed\xa0\x80\",1,,80,0,0,,3,1", "A,1"},
      {"above U+10FFFF", "A, 1", "0,\"\xf4\x90\x80\x80\",1,,80,0,0,,3,1", "A,1"},
      {"byte F5 to FF", "A, 1", "0,\"\xff\",1,,80,0,0,,3,1", "A,1"},
      {"cut short at the end", "A, 1", "0,Web,1,,80,0,0,,3,1,description=\xe6\x9d", "A,1"},
      {"code page 1252", "A, 1", "0,Caf\xe9,0,C:\\a.exe,,,0,,3", "A,1"},
      {"in an unused field", "A, 1", "1,,1,,53,1,0,\xc3,3", "A,1"},
      {"in the variables", "A, \"x\xc3\" ,B", "0,Web,1,,80,0,0,,3,1", "A, \"x\xc3\" ,B"},
      {"a stray continuation in the variables", "\x80,1", "1,,1,,53,1,0,,3", "\x80,1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    std::uint32_t status = 99;
    const std::uint32_t length =
        Call(row.variables.c_str(), row.settings.c_str(), &status, nullptr);
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(progress_calls, BothProgressCalls(""));
    EXPECT_EQ(CopyOut(length), row.handed_back);
    EXPECT_EQ(ReadAll(log_), "");
    const std::string report = KeptReport(*plugin_);
    EXPECT_TRUE(IsUtf8(report)) << report;
    EXPECT_NE(report.find("\r\nCorvane: refused: "), std::string::npos) << report;
  }
}

// netsh writes in the console's OEM code page; a UTF-8 call's report shows
// its output in UTF-8, an ANSI call's as the bytes came.
const char* OemBytes() { return GetOEMCP() == 932 ? "\x95\x5c \x82\xa0" : "\x82 \x9b"; }
const char* OemBytesInUtf8() {
  return GetOEMCP() == 932 ? "\xe8\xa1\xa8 \xe3\x81\x82" : "\xc3\xa9 \xc2\xa2";
}

TEST_F(DllHostUtf8, ReportsNetshsOutputInUtf8) {
  if (GetOEMCP() != 437 && GetOEMCP() != 850 && GetOEMCP() != 932) GTEST_SKIP() << GetOEMCP();
  netsh_->SetOutput(std::string("Ok ") + OemBytes() + "\r\n", "");
  std::uint32_t status = 99;
  Call("", "1,,1,,53,1,0,,3", &status, nullptr);
  EXPECT_EQ(status, 0u);
  const std::string report = KeptReport(*plugin_);
  EXPECT_NE(report.find(std::string("\r\nCorvane:   | Ok ") + OemBytesInUtf8() + "\r\n"),
            std::string::npos)
      << report;
  EXPECT_TRUE(IsUtf8(report)) << report;
}

TEST_F(DllHostAnsi, ReportsNetshsOutputAsItsBytes) {
  netsh_->SetOutput(std::string("Ok ") + OemBytes() + "\r\n", "");
  std::uint32_t status = 99;
  Call("", "1,,1,,53,1,0,,3", &status, nullptr);
  EXPECT_EQ(status, 0u);
  const std::string report = KeptReport(*plugin_);
  EXPECT_NE(report.find(std::string("\r\nCorvane:   | Ok ") + OemBytes() + "\r\n"),
            std::string::npos)
      << report;
}

TEST_P(DllHost, RefusedSettingsRunNothingAndKeepTheVariables) {
  const char* refused[] = {"1,,1,,53,1,0,", "0,\"x\"\" profile = ALL\",1,,53,1,0,,",
                           "1,,1,,\"53 & calc\",1,0,,", "0,$LOOP$,1,,53,1,0,,", "1,,1,,53,1,0,,3,1",
                           "1,All,0,C:\\a.exe,,,,,,1", "0,Web,1,,80,0,0,,3,1,group=Acme",
                           "0,Web,1,,\"80, 443\",0,0,,3,1",
                           // Refused before the active profiles are read.
                           "0,Web,1,,80,0,2,$EMPTY$,0,1"};
  for (const char* settings : refused) {
    SCOPED_TRACE(settings);
    Restart();
    std::uint32_t status = 0;
    const std::uint32_t length =
        Call("LOOP,$LOOP$$LOOP$,EMPTY,\"\", ODD", settings, &status, nullptr);
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(progress_calls, BothProgressCalls(""));
    EXPECT_EQ(CopyOut(length), "LOOP,$LOOP$$LOOP$,EMPTY,,ODD");
    EXPECT_EQ(ReadAll(log_), "");
  }
}

struct ExitCase {
  const char* settings;
  const char* exit_codes;  // one per start, the last for every later start
  std::uint32_t status;
  std::size_t starts;
};

TEST_P(DllHost, AFailedAddGivesStatusFourAndStopsTheRest) {
  const ExitCase cases[] = {
      // Deletes may fail: removing what is not there must not fail an uninstall.
      {"1,,1,,53,1,0,,3", "1", 0, 1},
      {"1,Web,1,,80,2,0,,3,1", "1", 0, 2},
      {"0,Web,1,,80,2,0,,3,1", "1,0", 0, 4},
      // Adds may not.
      {"0,Web,1,,80,0,0,,3", "0", 0, 1},
      {"0,Web,1,,80,0,0,,3", "1", 4, 1},
      {"0,Web,1,,80,2,0,,3,1", "0,5", 4, 2},
      {"0,Web,1,,80,2,0,,3,1", "0,0,0,1", 4, 4},
  };
  for (const ExitCase& row : cases) {
    SCOPED_TRACE(std::string(row.settings) + " exiting " + row.exit_codes);
    Restart();
    netsh_->SetExitCodes(row.exit_codes);
    std::uint32_t status = 99;
    Call("", row.settings, &status, nullptr);
    EXPECT_EQ(status, row.status);
    const std::string log = ReadAll(log_);
    std::size_t starts = 0;
    for (std::size_t at = log.find("program="); at != std::string::npos;
         at = log.find("program=", at + 1)) {
      ++starts;
    }
    EXPECT_EQ(starts, row.starts) << log;
    ASSERT_EQ(progress_calls.size(), 2u);
    EXPECT_EQ(progress_calls[1].log_by_then, log);
  }
}

TEST_P(DllHost, CurrentProfilesThatCannotBeReadGiveStatusFourAndRunNothing) {
  // Wine's firewall answers get_CurrentProfileTypes with E_NOTIMPL.
  std::uint32_t status = 99;
  const std::uint32_t length = Call("A,1", "0,Web,0,C:\\a.exe,,,0,,0,1", &status, nullptr);
  EXPECT_EQ(status, 4u);
  EXPECT_EQ(ReadAll(log_), "");
  EXPECT_EQ(progress_calls, BothProgressCalls(""));
  EXPECT_EQ(CopyOut(length), "A,1");

  // A delete needs no profiles.
  Restart();
  Call("", "1,Web,0,C:\\a.exe,,,0,,0,1", &status, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(Lower(ReadAll(log_)),
            Lower(Record(kDeleteRule + "name=\"Web\" dir=in program=\"C:\\a.exe\"")));
}

// CoInitializeEx must be balanced, and a thread that the engine has already
// put into the multi-threaded apartment must be used as it is.
TEST_P(DllHost, LeavesTheCallersComApartmentAsItWas) {
  for (const DWORD model : {COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED}) {
    SCOPED_TRACE(model);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, model)));
    std::uint32_t status = 99;
    Call("", "0,Web,0,C:\\a.exe,,,0,,0,1", &status, nullptr);
    EXPECT_EQ(status, 4u);
    // Still in the same apartment: asking for the other model is refused.
    const DWORD other =
        model == COINIT_MULTITHREADED ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    EXPECT_EQ(CoInitializeEx(nullptr, other), RPC_E_CHANGED_MODE);
    CoUninitialize();
  }
  // And nothing is left initialised on a thread that had no apartment.
  std::uint32_t status = 99;
  Call("", "0,Web,0,C:\\a.exe,,,0,,0,1", &status, nullptr);
  const HRESULT fresh = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  EXPECT_EQ(fresh, S_OK);
  if (SUCCEEDED(fresh)) CoUninitialize();
}

TEST_P(DllHost, AShellThatCannotStartGivesStatusTwo) {
  // A system netsh.exe that is no program at all; the planted copies beside
  // the host and in the current directory must not be used instead.
  {
    std::ofstream broken(kSystemNetsh, std::ios::binary | std::ios::trunc);
    broken << "not a program";
  }
  std::uint32_t status = 99;
  const std::uint32_t length = Call("A,1", "1,,1,,53,1,0,,3", &status, nullptr);
  const bool restored = corvane::test::InstallStandInAsSystemNetsh();
  EXPECT_EQ(status, 2u);
  EXPECT_EQ(progress_calls, BothProgressCalls(""));
  EXPECT_EQ(CopyOut(length), "A,1");
  EXPECT_EQ(ReadAll(log_), "");
  ASSERT_TRUE(restored);
}

// Block rules, edge traversal, local addresses, interface types, disabled
// rules and ICMP, as the real DLL runs them.
TEST_P(DllHost, RunsTheRulesEveryOptionAsks) {
  const RunCase cases[] = {
      {"",
       "0,\"Acme P2P\",1,,\"6881-6889\",2,0,,3,1,edge=yes,\"description=Acme peer link\"",
       {kDeleteRule + "name=\"Acme P2P\" dir=in protocol=TCP localport=6881-6889",
        kAddRule + "name=\"Acme P2P\" dir=in action=allow protocol=TCP localport=6881-6889"
                   " enable=yes profile=any remoteip=any description=\"Acme peer link\" edge=yes",
        kDeleteRule + "name=\"Acme P2P\" dir=in protocol=UDP localport=6881-6889",
        kAddRule + "name=\"Acme P2P\" dir=in action=allow protocol=UDP localport=6881-6889"
                   " enable=yes profile=any remoteip=any description=\"Acme peer link\" edge=yes"},
       ""},
      {"INSTALLDIR,\"C:\\Program Files\\Acme\\\"",
       "0,\"Acme Block\",0,$INSTALLDIR$\\tool.exe,,,0,,3,1,action=Block",
       {kDeleteRule + "name=\"Acme Block\" dir=in program=\"C:\\Program Files\\Acme\\tool.exe\"",
        kAddRule + "name=\"Acme Block\" dir=in action=block"
                   " program=\"C:\\Program Files\\Acme\\tool.exe\" enable=yes profile=any"
                   " remoteip=any"},
       "INSTALLDIR,\"C:\\Program Files\\Acme\\\""},
      {"",
       "0,\"Acme Ping\",1,,,,1,,3,1,\"icmp=v4:008,ANY\"",
       {kDeleteRule + "name=\"Acme Ping\" dir=in protocol=icmpv4:8,any",
        kAddRule + "name=\"Acme Ping\" dir=in action=allow protocol=icmpv4:8,any enable=yes"
                   " profile=any remoteip=localsubnet"},
       ""},
      {"",
       "1,\"Acme Ping\",1,,,,,,,1,\"icmp=V6:128,0\",remoteport=80",
       {kDeleteRule + "name=\"Acme Ping\" dir=in protocol=icmpv6:128,0"},
       ""},
      {"LAN,\"192.168.0.0/16,10.0.0.1\"",
       "0,Web,1,,8080,0,0,,2,1,localip=$LAN$,enable=NO",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=8080",
        kAddRule + "name=\"Web\" dir=in action=allow protocol=TCP localport=8080 enable=no"
                   " profile=private remoteip=any localip=\"192.168.0.0/16,10.0.0.1\""},
       "LAN,\"192.168.0.0/16,10.0.0.1\""},
      {"",
       "0,App,0,C:\\a.exe,,,1,,1,1,interfacetype=Wireless,edge=DeferUser",
       {kDeleteRule + "name=\"App\" dir=in program=\"C:\\a.exe\"",
        kAddRule + "name=\"App\" dir=in action=allow program=\"C:\\a.exe\" enable=yes"
                   " profile=domain remoteip=localsubnet interfacetype=wireless edge=deferuser"},
       ""},
      // A program's rule on its protocol and port, and a profile list.
      {"",
       "0,\"Acme Server\",0,C:\\Acme\\server.exe,8080,0,0,,3,1",
       {kDeleteRule + "name=\"Acme Server\" dir=in program=\"C:\\Acme\\server.exe\" protocol=TCP"
                      " localport=8080",
        kAddRule + "name=\"Acme Server\" dir=in action=allow program=\"C:\\Acme\\server.exe\""
                   " protocol=TCP localport=8080 enable=yes profile=any remoteip=any"},
       ""},
      {"",
       "0,Web,1,,\"8080-8090\",0,1,,\"public,Private\",1",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=8080-8090",
        kAddRule + "name=\"Web\" dir=in action=allow protocol=TCP localport=8080-8090 enable=yes"
                   " profile=private,public remoteip=localsubnet"},
       ""},
  };
  for (const RunCase& row : cases) ExpectRuns(row);
}

// A slip that would install another rule is refused, nothing run, and the
// report says which field and what to write.
TEST_P(DllHost, RefusesSettingsThatAreNoDocumentedForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"0,Tool,0,C:\\tool.exe,,,0,,3,dir=out,action=block",
       "Interface \"dir=out\" is written as an option; options go after field 9, and options "
       "need Interface 1 or 2 there"},
      {"0,Web,1,,8080,8443,0,,3,1",
       "Protocol \"8443\" is not a protocol code (write 0 TCP, 1 UDP, 2 TCP and UDP, a rule "
       "each; an unquoted list shifts the fields after it: quote it, \"8080,8443\")"},
      {"0,Web,1,,80,0,2,,3,1",
       "Scope \"2\" is a custom scope, but Addresses is empty (write Scope 0 for any remote "
       "address or 1 for the local subnet, or give Addresses a list such as "
       "\"10.0.0.5,10.0.0.6\")"},
      {"1,Web,1,,80,,,,,1",
       "Protocol is empty; a port rule needs a protocol (write 0 TCP, 1 UDP, 2 TCP and UDP, a "
       "rule each)"},
      {"0,Web,1,,80,0,0,,\"Public,public\",1",
       "Profile \"Public,public\" is not a profile code nor a profile list: it names public "
       "twice (write 0 the active profiles, 1 domain, 2 private, 3 any, or a list of domain, "
       "private and public such as \"private,public\")"},
      {"0,App,0,C:\\a.exe,,,0,,3,1,remoteport=443",
       "Option remoteport (field 10) needs a Protocol; a program rule has remote ports only with "
       "Protocol 0 TCP, 1 UDP or 2 TCP and UDP"},
  };
  for (const auto& [settings, reason] : cases) {
    SCOPED_TRACE(settings);
    ExpectRefused("A,1", settings);
    EXPECT_NE(KeptReport(*plugin_).find(std::string("\r\nCorvane: refused: ") + reason + "\r\n"),
              std::string::npos)
        << KeptReport(*plugin_);
  }
}

// With the advanced firewall an address list holds only the forms netsh
// reads, its words written in lower case; the old context passes its own on
// as written, with a warning.
TEST_P(DllHost, TakesTheAddressFormsNetshReads) {
  const char* kForms =
      "10.0.0.5,10.0.0.0/24,10.1.0.0/255.255.0.0,10.0.0.1-10.0.0.9,fe80::1,::ffff:10.0.0.5,"
      "fe80::/64,fe80::1-fe80::ff,LocalSubnet,DNS,Dhcp,wins,DefaultGateway";
  const std::string written =
      "10.0.0.5,10.0.0.0/24,10.1.0.0/255.255.0.0,10.0.0.1-10.0.0.9,fe80::1,::ffff:10.0.0.5,"
      "fe80::/64,fe80::1-fe80::ff,localsubnet,dns,dhcp,wins,defaultgateway";
  const std::string variables = std::string("A,\"") + kForms + "\"";
  // Local addresses take no keywords: those name remote ends.
  const char* kLocalForms =
      "10.0.0.5,10.0.0.0/24,10.1.0.0/255.255.0.0,10.0.0.1-10.0.0.9,fe80::1,::ffff:10.0.0.5,"
      "fe80::/64,fe80::1-fe80::ff";
  const std::string local_variables = std::string("A,\"") + kLocalForms + "\"";
  const RunCase cases[] = {
      {variables.c_str(),
       "0,Web,1,,80,0,2,$A$,3,1",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAddRule +
            "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
            " profile=any remoteip=\"" +
            written + "\""},
       variables.c_str()},
      {local_variables.c_str(),
       "0,Web,1,,80,0,0,,3,1,localip=$A$",
       {kDeleteRule + "name=\"Web\" dir=in protocol=TCP localport=80",
        kAddRule +
            "name=\"Web\" dir=in action=allow protocol=TCP localport=80 enable=yes"
            " profile=any remoteip=any localip=\"" +
            kLocalForms + "\""},
       local_variables.c_str()},
      {"",
       "0,Web,1,,80,0,2,\"10.0.0.5;10.0.0.6\",3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Web\" scope = "
        "CUSTOM addresses = \"10.0.0.5;10.0.0.6\" profile = ALL"},
       ""},
  };
  for (const RunCase& row : cases) ExpectRuns(row);
  EXPECT_NE(KeptReport(*plugin_).find("Addresses \"10.0.0.5;10.0.0.6\" holds item 1"),
            std::string::npos)
      << KeptReport(*plugin_);

  const char* refused[] = {
      "localsubent",       "10.0.0.5;10.0.0.6", "local subnet", "10.0.0.5, 10.0.0.6",
      "10.0.0.5,,dns",     "10.0.0.0/33",       "fe80::/129",   "10.0.0.0/255.0.255.0",
      "10.0.0.9-10.0.0.1", "10.0.0.1-::1",      "1::2::3",      "any"};
  for (const char* list : refused) {
    const std::string quoted = std::string("\"") + list + "\"";
    for (const std::string& settings : {"0,Web,1,,80,0,2," + quoted + ",3,1",
                                        "0,Web,1,,80,0,0,,3,1,\"localip=" + quoted.substr(1)}) {
      SCOPED_TRACE(settings);
      ExpectRefused("A,1", settings.c_str());
      EXPECT_NE(KeptReport(*plugin_).find("is not an address list: item "), std::string::npos)
          << KeptReport(*plugin_);
    }
  }
}

TEST_P(DllHost, RefusesKeywordsAsLocalAddresses) {
  for (const char* settings : {"0,Web,1,,80,0,0,,3,1,localip=dns",
                               "0,Web,1,,80,0,0,,3,1,\"localip=10.0.0.5,LocalSubnet\""}) {
    SCOPED_TRACE(settings);
    ExpectRefused("A,1", settings);
    EXPECT_NE(KeptReport(*plugin_).find("is not a local address list: item "), std::string::npos)
        << KeptReport(*plugin_);
  }
}

TEST_P(DllHost, RefusesRulesTheFirewallWouldNotTake) {
  const char* refused[] = {"0,Web,1,,80,0,0,,3,1,dir=out,edge=yes",
                           "0,Web,1,,80,0,0,,3,1,edge=deferapp",
                           "0,Ping,1,,80,,0,,3,1,icmp=v4",
                           "0,Ping,1,,,0,0,,3,1,icmp=v4",
                           "0,Ping,1,,,,0,,3,1,icmp=v4,remoteport=80",
                           "1,Ping,0,C:\\a.exe,,,,,,1,icmp=v4",
                           "1,Ping,1,,,,,,,1,icmp=v4:8",
                           "0,Web,1,,80,0,0,,3,1,action=deny",
                           "0,\"A|B\",1,,80,0,0,,3,1",
                           "1,\" all\",1,,80,0,,,,1",
                           "0,\"ALL \",0,C:\\a.exe,,,0,,3,1",
                           "0,Web,1,,80,0,0,,3,1,description=$BAR$",
                           "0,Web,1,,80,0,0,,3,1,localip=$BAR$"};
  for (const char* settings : refused) {
    SCOPED_TRACE(settings);
    ExpectRefused("BAR,a|b", settings);
  }
}

}  // namespace
