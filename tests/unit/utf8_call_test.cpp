// Executing calls in UTF-8, as RunTimeExecuteUtf8 makes them: the same code
// as the ANSI calls, with the encoding handed down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_calls.h"
#include "run_time_execute.h"
#include "test_support.h"

namespace corvane {
namespace {

using test::CallRecorder;
using Lines = std::vector<std::string>;

using test::kProgress0;
using test::kProgress100;
const std::string kCallOld = "Corvane: call firewall at 2026-12-23T07:05:09.042Z";
const std::string kRefusedStatus = "Corvane: status 1: settings refused, nothing run";
const std::string kRefusedReason = "Corvane: reason: refused";

class Utf8Call : public test::EngineCallTest {
 protected:
  Utf8Call() : EngineCallTest(TextEncoding::kUtf8) {}
};

struct CommandCase {
  const char* variables;
  const char* settings;
  std::vector<std::string> starts;
};

const std::string kAdvDelete = "netsh.exe advfirewall firewall delete rule name=";
const std::string kAdvAdd = "netsh.exe advfirewall firewall add rule name=";

TEST_F(Utf8Call, CarriesEveryCharacterAndMatchesNamesByCase) {
  const CommandCase cases[] = {
      // Cyrillic: $ИМЯ$ for a variable имя, and the other way round.
      {"имя,C:\\Программы\\",
       "1,,0,$ИМЯ$app.exe,,,,,3",
       {"netsh.exe firewall delete allowedprogram program = \"C:\\Программы\\app.exe\" "
        "profile = ALL"}},
      {"СЛУЖБА,\"Веб сервер\"",
       "0,$служба$,1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Веб сервер\" "
        "scope = ALL profile = ALL"}},
      // Chinese, with the path's doubled backslash folded.
      {"目录,\"C:\\程序 文件\\\"",
       "0,\"防火墙 规则\",0,$目录$\\服务.exe,,,1,,3,1",
       {kAdvDelete + "\"防火墙 规则\" dir=in program=\"C:\\程序 文件\\服务.exe\"",
        kAdvAdd + "\"防火墙 规则\" dir=in action=allow program=\"C:\\程序 文件\\服务.exe\" "
                  "enable=yes profile=any remoteip=localsubnet"}},
      // Greek, accented letters among them (ά, έ: Ά, Έ).
      {"φάκελος,D:\\Εφαρμογές",
       "0,Ελληνικά,0,$ΦΆΚΕΛΟΣ$\\app.exe,,,0,,3",
       {"netsh.exe firewall add allowedprogram program = \"D:\\Εφαρμογές\\app.exe\" "
        "name = \"Ελληνικά\" scope = ALL profile = ALL"}},
      // Letters of code page 1252 are simply other characters here.
      {"été,Caf\xC3\xA9",
       "0,$ÉTÉ$,1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"Café\" "
        "scope = ALL profile = ALL"}},
      // A character outside the Basic Multilingual Plane matches only
      // itself: Deseret's capital and small long I are a case pair elsewhere.
      {"𐐨,x",
       "0,[$𐐀$][$𐐨$],1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"[$𐐀$][x]\" "
        "scope = ALL profile = ALL"}},
      // An upper case of another length matches only itself: dotless ı
      // (upper I) and long ſ (upper S).
      {"ı,dotless,S,ess",
       "0,[$I$][$ı$][$ſ$][$s$],1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 "
        "name = \"[$I$][dotless][$ſ$][ess]\" scope = ALL profile = ALL"}},
      {"i,small,ſ,long",
       "0,[$ı$][$I$][$S$][$ſ$],1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 "
        "name = \"[$ı$][small][$S$][long]\" scope = ALL profile = ALL"}},
      // A byte order mark and a noncharacter are characters like others.
      {"\xEF\xBB\xBFNAME,\xEF\xBF\xBF",
       "0,$\xEF\xBB\xBFname$,1,,80,0,0,,3",
       {"netsh.exe firewall add portopening protocol = TCP port = 80 name = \"\xEF\xBF\xBF\" "
        "scope = ALL profile = ALL"}},
  };
  for (const CommandCase& row : cases) {
    SCOPED_TRACE(std::string(row.variables) + " | " + row.settings);
    recorder_.Clear();
    Call(row.variables, row.settings);
    EXPECT_EQ(status_, 0u);
    EXPECT_EQ(recorder_.Starts(), row.starts);
  }
}

TEST_F(Utf8Call, HandsTheVariablesBackAsUtf8) {
  EXPECT_EQ(Call(" имя , \"C:\\Программы\\Ωμέγα\\\" ,服务,\"a,b\" ", "1,,1,,53,1,0,,3"),
            "имя,C:\\Программы\\Ωμέγα\\,服务,\"a,b\"");
  EXPECT_EQ(status_, 0u);
}

TEST_F(Utf8Call, ChecksExpandedValuesByCharacter) {
  struct Case {
    const char* variables;
    const char* settings;
    const char* refusal;
  };
  const Case cases[] = {
      {"П,Путь\\", "0,Web,0,$п$,,,0,,3",
       "Corvane: refused: ProgramPath ends in a backslash, which would escape its closing quote"},
      {"", "0,\"Имя\x7F\",1,,80,0,0,,3", "Corvane: refused: RuleName holds a control character"},
      {"", "0,Web,1,,８０,0,0,,3", "Corvane: refused: Port \"８０\" is not a decimal port number"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.settings);
    recorder_.Clear();
    Call(row.variables, row.settings);
    EXPECT_EQ(status_, 1u);
    EXPECT_EQ(recorder_.Report(), (Lines{kCallOld, row.refusal, kRefusedStatus, kRefusedReason}));
  }
}

struct FaultCase {
  std::string text;  // holds the fault
  std::size_t offset;
  const char* problem;
};

// Every kind of fault, at a known offset.
std::vector<FaultCase> Faults() {
  return {
      {"A,\xF5", 2, "byte 0xF5, which UTF-8 never uses"},
      {"A,\xFF", 2, "byte 0xFF, which UTF-8 never uses"},
      {"AB,\xC0\xAF", 3, "byte 0xC0, which UTF-8 never uses"},
      {"A,ж\xC1\xBF", 4, "byte 0xC1, which UTF-8 never uses"},
      {"A,\xE0\x80\xAF", 2, "an overlong form"},
      {"A,\xF0\x80\x80\xAF", 2, "an overlong form"},
      {"A,\xED\xA0\x80", 2, "a surrogate"},
      {"A,\xED\xBF\xBF", 2, "a surrogate"},
      {"A,\xF4\x90\x80\x80", 2, "a code point above U+10FFFF"},
      {"A,ok\xE4\xB8", 4, "a sequence cut short"},
      {"A,\xE4\xB8,B", 2, "a sequence cut short"},
      {"A,\xF0\x9F\x98", 2, "a sequence cut short"},
      {"A,\x80", 2, "a continuation byte with no lead byte"},
      {"A,é\xA9", 4, "a continuation byte with no lead byte"},
  };
}

TEST_F(Utf8Call, RefusesVariablesThatAreNotUtf8AndHandsThemBackAsTheyCame) {
  for (const FaultCase& row : Faults()) {
    const std::string variables = " " + row.text + " ";
    SCOPED_TRACE(variables);
    recorder_.Clear();
    EXPECT_EQ(Call(variables, "0,Web,1,,80,0,0,,3"), variables);
    EXPECT_EQ(status_, 1u);
    EXPECT_EQ(recorder_.Log(), (Lines{kProgress0, kProgress100}));
    EXPECT_EQ(recorder_.Report(), (Lines{kCallOld,
                                         "Corvane: refused: the variables are not UTF-8: at byte " +
                                             std::to_string(row.offset + 1) + ", " + row.problem,
                                         kRefusedStatus, kRefusedReason}));
  }
}

TEST_F(Utf8Call, RefusesSettingsThatAreNotUtf8BeforeReadingThem) {
  for (const FaultCase& row : Faults()) {
    // The fault in the RuleName field, behind nine good fields' worth.
    const std::string settings = "0,\"Сервер " + row.text + "\",1,,80,0,0,,0,1";
    SCOPED_TRACE(settings);
    recorder_.Clear();
    EXPECT_EQ(Call("B , 2", settings), "B,2");
    EXPECT_EQ(status_, 1u);
    // Profile 0 with Interface 1 would read the profiles: nothing is read.
    EXPECT_EQ(recorder_.Log(), (Lines{kProgress0, kProgress100}));
    EXPECT_EQ(recorder_.Report(), (Lines{kCallOld,
                                         "Corvane: refused: the settings are not UTF-8: at byte " +
                                             std::to_string(row.offset + 16) + ", " + row.problem,
                                         kRefusedStatus, kRefusedReason}));
  }
}

TEST_F(Utf8Call, NamesTheVariablesWhenBothTextsAreNotUtf8) {
  Call("A,\xFF", "0,\xFF,1,,80,0,0,,3");
  EXPECT_EQ(status_, 1u);
  EXPECT_EQ(recorder_.Report(),
            (Lines{kCallOld,
                   "Corvane: refused: the variables are not UTF-8: at byte 2, byte 0xFF, which "
                   "UTF-8 never uses",
                   kRefusedStatus, kRefusedReason}));
}

TEST_F(Utf8Call, TheSameBytesPassAnAnsiCall) {
  // Code page 1252's é is no UTF-8; an ANSI call takes it as it is.
  std::uint32_t status = 99;
  RunTimeExecuteWith(recorder_, TextEncoding::kAnsi, "A,caf\xE9", "0,$A$,1,,80,0,0,,3",
                     CallRecorder::Progress(), &status, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(recorder_.Starts(),
            (Lines{"netsh.exe firewall add portopening protocol = TCP port = 80 name = "
                   "\"caf\xE9\" scope = ALL profile = ALL"}));
}

}  // namespace
}  // namespace corvane
