// corvane-host --utf8 end to end: started as a Unicode program starts it,
// the real plug-in's UTF-8 export, the recording netsh.exe, and every byte
// of what it prints compared as UTF-8; natively and under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "host_tool_paths.h"
#include "recording_netsh.h"
#include "unicode_run.h"

namespace {

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "] ";
  return text;
}

// The settings of the rows below: a name in Greek and Chinese, a path in
// Cyrillic and Chinese reached through a variable written in another letter
// case, a character outside the Basic Multilingual Plane.
const std::string kVariables = "ПАПКА,C:\\Программы\\李明";
const std::string kSettings = "0,\"Ελληνικά 规则 \xF0\x9F\x94\xA5\",0,$папка$\\app.exe,,,1,,3,1";
const std::string kDelete =
    "netsh.exe advfirewall firewall delete rule name=\"Ελληνικά 规则 \xF0\x9F\x94\xA5\" dir=in"
    " program=\"C:\\Программы\\李明\\app.exe\"";
const std::string kAdd =
    "netsh.exe advfirewall firewall add rule name=\"Ελληνικά 规则 \xF0\x9F\x94\xA5\" dir=in"
    " action=allow program=\"C:\\Программы\\李明\\app.exe\" enable=yes profile=any"
    " remoteip=localsubnet";

// The report's lines as the tool prints them: from the first "Corvane: " line
// to the end.
std::string PrintedReport(const std::string& output) {
  const std::size_t at = output.find("\nCorvane: ");
  return at == std::string::npos ? std::string() : output.substr(at + 1);
}

// The report without its times, which change from run to run.
std::string Untimed(std::string report) {
  for (const std::string& mark : {std::string(" at "), std::string(" after ")}) {
    for (std::size_t at = report.find(mark); at != std::string::npos;
         at = report.find(mark, at + 1)) {
      const std::size_t end = report.find_first_of(" \n", at + mark.size());
      report.replace(at + mark.size(), end - at - mark.size(), "T");
    }
  }
  return report;
}

TEST(HostToolUtf8, RunsTheUtf8ExportWithEveryCharacterAsGiven) {
  corvane::test::RecordingNetsh netsh("corvane-host-utf8");
  ASSERT_TRUE(netsh.Installed());
  const std::vector<std::string> arguments = {"--utf8", "--variables", kVariables, kSettings};
  const corvane::test::CapturedRun run = RunWithUnicodeArguments(HostToolPath(), arguments);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string tool_lines =
      "Progress 0 \"Configure Firewall\"\nProgress 100 \"Configure Firewall\"\n"
      "Status 0: done\nVariables handed back (" +
      std::to_string(kVariables.size()) + " bytes): " + kVariables + "\n";
  EXPECT_NE(run.output.find(tool_lines), std::string::npos) << run.output;
  EXPECT_EQ(Untimed(PrintedReport(run.output)),
            "Corvane: call advfirewall at T\n"
            "Corvane: run: " +
                kDelete +
                "\nCorvane: exit 0 after T ms\n"
                "Corvane: run: " +
                kAdd +
                "\nCorvane: exit 0 after T ms\n"
                "Corvane: status 0: done\n"
                "Corvane: reason: done\n")
      << run.output;
  EXPECT_EQ(RecordedCommands(netsh.Log()), AsRecorded({kDelete, kAdd})) << netsh.Log();
}

TEST(HostToolUtf8, PreviewsWithTheUtf8Encoding) {
  const std::vector<std::string> arguments = {"--preview", "--utf8", "--variables", kVariables,
                                              kSettings};
  const corvane::test::CapturedRun run = RunWithUnicodeArguments(HostToolPath(), arguments);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string pieces[] = {
      "Variables: 1 pair\n",
      "  1 RuleName    \"Ελληνικά 规则 \xF0\x9F\x94\xA5\"  -> \"Ελληνικά 规则 \xF0\x9F\x94\xA5\"\n",
      "  3 ProgramPath \"$папка$\\app.exe\"  -> \"C:\\Программы\\李明\\app.exe\"\n",
      "Commands, run in this order:\n" + kDelete + "\n" + kAdd + "\nExit codes: ",
  };
  for (const std::string& piece : pieces) {
    EXPECT_NE(run.output.find(piece), std::string::npos) << "missing: " << piece << "\n"
                                                         << run.output;
  }
  EXPECT_EQ(run.output.find("Warnings:"), std::string::npos) << run.output;
}

// A mistake on the command line, said in UTF-8 as everything else is.
TEST(HostToolUtf8, AnswersBadCommandLinesInUtf8) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {{"--utf8", "--Ωmega", "0"}, "corvane-host: unknown option \"--Ωmega\"\n"},
      {{"--utf8", "0,规则", "1,Правило"},
       "corvane-host: unexpected argument \"1,Правило\"; quote the settings as one argument\n"},
      {{"--preview", "--utf8", "--variables"}, "corvane-host: --variables needs a value\n"},
      // --utf8 after the mistake: the message in UTF-8 still, not the ANSI
      // code page's "?" for each character it lacks.
      {{"--Ωmega", "--utf8", "0"}, "corvane-host: unknown option \"--Ωmega\"\n"},
      {{"0,规则", "1,Правило", "--utf8"},
       "corvane-host: unexpected argument \"1,Правило\"; quote the settings as one argument\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Describe(row.arguments));
    const corvane::test::CapturedRun run = RunWithUnicodeArguments(HostToolPath(), row.arguments);
    EXPECT_EQ(run.exit_code, 64);
    EXPECT_EQ(run.output, row.message + "Try 'corvane-host --help'.\n");
  }
}

// Texts that no UTF-8 call takes: the run's report and the preview give the
// plug-in's refusal, with the text and the byte offset, and nothing runs. On
// Windows the first is a lone surrogate in the wide command line.
TEST(HostToolUtf8, RefusesWhatIsNoUtf8AsThePluginDoes) {
  corvane::test::RecordingNetsh netsh("corvane-host-utf8-refusals");
  ASSERT_TRUE(netsh.Installed());
  struct RefusalRow {
    std::vector<std::string> arguments;  // --variables and settings
    std::string reason_holds;
  };
  const RefusalRow rows[] = {
      {{"0,\"ab\xED\xA0\x80\",1,,80,0,0,,3"}, "byte 5"},
      {{"--variables", "A,\xED\xBF\xBF", "0,Web,1,,80,0,0,,3"}, "byte 2"},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(Describe(row.arguments));
    std::vector<std::string> arguments = {"--utf8"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const corvane::test::CapturedRun run = RunWithUnicodeArguments(HostToolPath(), arguments);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("Status 1: settings refused, nothing run\n"), std::string::npos)
        << run.output;
    const std::string refused = "\nCorvane: refused: ";
    const std::size_t at = run.output.find(refused);
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string reason =
        run.output.substr(at + refused.size(), run.output.find('\n', at + 1) - at - refused.size());
    EXPECT_NE(reason.find(row.reason_holds), std::string::npos) << reason;
    EXPECT_EQ(netsh.Log(), "");

    arguments.insert(arguments.begin(), "--preview");
    const corvane::test::CapturedRun preview = RunWithUnicodeArguments(HostToolPath(), arguments);
    EXPECT_EQ(preview.exit_code, 1) << preview.output;
    EXPECT_NE(preview.output.find("Refused, nothing would run: " + reason + "\n"),
              std::string::npos)
        << preview.output;
  }
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The tool and its plug-in in a folder whose name is in no ANSI code page:
// with --utf8 the tool finds the plug-in beside it, and names it, by its
// wide path.
TEST(HostToolUtf8, LoadsThePluginBesideItFromAFolderOfAnyName) {
  corvane::test::RecordingNetsh netsh("corvane-host-utf8-folder");
  ASSERT_TRUE(netsh.Installed());
  namespace fs = std::filesystem;
  // Of this run alone: other test runs may share the temporary folder.
  const fs::path folder = fs::temp_directory_path() / fs::path(u8"corvane-Программы-李明-Ω-") +=
      std::to_string(std::random_device()());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  ASSERT_TRUE(fs::create_directories(folder));
  const fs::path tool = folder / fs::path(HostToolPath()).filename();
  const fs::path plugin = folder / fs::path(PluginBesideTool()).filename();
  fs::copy_file(HostToolPath(), tool);
  fs::copy_file(PluginBesideTool(), plugin);

  const corvane::test::CapturedRun run =
      RunWithUnicodeArguments(Utf8Of(tool), {"--utf8", "1,\"Правило\",1,,53,1,0,,3,1"});
  fs::remove_all(folder, ignored);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.rfind("Plug-in: " + Utf8Of(plugin) + "\n", 0), 0u) << run.output;
  EXPECT_EQ(RecordedCommands(netsh.Log()),
            AsRecorded({"netsh.exe advfirewall firewall delete rule name=\"Правило\" dir=in"
                        " protocol=UDP localport=53"}))
      << netsh.Log();
}

// A plug-in from before RunTimeExecuteUtf8, or a library that has none: one
// line that says so, an exit code of its own, and nothing called.
TEST(HostToolUtf8, SaysSoWhenThePluginHasNoUtf8Export) {
  const std::string libraries[] = {OlderPluginPath(), kLibraryWithoutEntry};
  for (const std::string& library : libraries) {
    SCOPED_TRACE(library);
    const corvane::test::CapturedRun run =
        RunWithUnicodeArguments(HostToolPath(), {"--utf8", "--dll", library, "0"});
    EXPECT_EQ(run.exit_code, 66);
    EXPECT_EQ(run.output, "corvane-host: " + library +
                              " has no RunTimeExecuteUtf8 export: a plug-in from before the"
                              " UTF-8 export; run it without --utf8\n");
  }
  // Without --utf8 the older plug-in runs as it always did.
  const corvane::test::CapturedRun older =
      RunWithUnicodeArguments(HostToolPath(), {"--dll", OlderPluginPath(), "0"});
  EXPECT_EQ(older.exit_code, 0) << older.output;
  EXPECT_NE(older.output.find("Status 0: done\n"), std::string::npos) << older.output;
}

// The same wide command line without --utf8: the tool reads the ANSI
// arguments as it always did and calls RunTimeExecute, whose report gives the
// code page's bytes; with --utf8 the report gives UTF-8. netsh receives the
// same characters either way.
TEST(HostToolUtf8, LeavesTheAnsiCallAsItWasWithoutUtf8) {
  corvane::test::RecordingNetsh netsh("corvane-host-ansi");
  ASSERT_TRUE(netsh.Installed());
  const std::string name = "Caf\xC3\xA9 \xC3\x85";  // "Café Å", in code page 1252
  const std::string settings = "0,\"" + name + "\",1,,80,0,0,,3";
  const auto command = [](const std::string& shown_name) {
    return "netsh.exe firewall add portopening protocol = TCP port = 80 name = \"" + shown_name +
           "\" scope = ALL profile = ALL";
  };
  const struct {
    std::vector<std::string> arguments;
    std::string reported_name;
  } rows[] = {
      {{settings}, AnsiArgumentOf(name)},
      {{"--utf8", settings}, name},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Describe(row.arguments));
    netsh.ClearLog();
    const corvane::test::CapturedRun run = RunWithUnicodeArguments(HostToolPath(), row.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("\nCorvane: run: " + command(row.reported_name) + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(RecordedCommands(netsh.Log()), AsRecorded({command(name)})) << netsh.Log();
  }
}

}  // namespace
