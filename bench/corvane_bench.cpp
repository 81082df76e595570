// Figures, not tests: each benchmark stands next to a baseline measured in
// the same run. scripts/bench builds and runs them.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "commands/compose_firewall_commands.h"
#include "expansion_inputs.h"
#include "lists/comma_text.h"
#include "run_time_execute.h"
#include "test_systems.h"
#include "uSharedDLL/expand_variables.h"

extern char** environ;

namespace corvane {
namespace {

// About 1 MiB of variables: some 20,000 entries, every other value a path
// that holds blanks and so is quoted.
const std::string& LargeVariablesText() {
  static const std::string text = [] {
    StringList list;
    std::size_t bytes = 0;
    for (int i = 0; bytes < (1u << 20); ++i) {
      const std::string number = std::to_string(100000 + i);
      list.push_back("VARIABLE_" + number);
      list.push_back(i % 2 == 0 ? "C:\\Program Files\\Vendor Name\\Product Name " + number +
                                      "\\Components\\Shared Files\\bin\\"
                                : "value-" + number + "-with-a-fairly-long-unquoted-text");
      bytes += list[list.size() - 2].size() + list.back().size() + 4;
    }
    return WriteCommaText(list, TextEncoding::kAnsi);
  }();
  return text;
}

void BM_CopyBaseline(benchmark::State& state) {
  const std::string& text = LargeVariablesText();
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyBaseline);

void BM_ReadAndWriteVariables(benchmark::State& state) {
  const std::string& text = LargeVariablesText();
  for (auto _ : state) {
    std::string written =
        WriteCommaText(ReadCommaText(text.c_str(), TextEncoding::kAnsi), TextEncoding::kAnsi);
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["entries"] =
      static_cast<double>(ReadCommaText(text.c_str(), TextEncoding::kAnsi).size());
}
BENCHMARK(BM_ReadAndWriteVariables);

// Expands `text` once per iteration with a call's whole work bound, and
// shows the work it counts, whether it settled, and the time per byte of
// that work.
void RunExpansion(benchmark::State& state, const VariableIndex& index, const std::string& text) {
  std::size_t work = 0;
  bool settled = false;
  for (auto _ : state) {
    Expander expander(index);
    const std::optional<std::string> expanded = expander.Expand(text);
    benchmark::DoNotOptimize(expanded);
    work = expander.Work();
    settled = expanded.has_value();
  }
  state.counters["work"] = static_cast<double>(work);
  state.counters["settled"] = settled ? 1 : 0;
  state.counters["ns_per_work"] =
      benchmark::Counter(static_cast<double>(work), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

StringList Variables(int count) {
  StringList list;
  for (int i = 0; i < count; ++i) {
    list.push_back("VAR" + std::to_string(i));
    list.push_back("C:\\Apps\\Folder" + std::to_string(i) + "\\");
  }
  return list;
}

// A typical 200-byte setting with two references, to the last variables of
// the list (the worst place for a search that walks the list).
std::string TypicalSetting(int count) {
  std::string text = "$VAR" + std::to_string(count - 1) + "$\\bin\\server.exe;$var" +
                     std::to_string(count - 2) + "$\\tools\\";
  text.resize(200, 'x');
  return text;
}

void BM_ExpandVariables(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const StringList variables = Variables(count);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  const std::string text = TypicalSetting(count);
  RunExpansion(state, index, text);
}
BENCHMARK(BM_ExpandVariables)->Arg(10)->Arg(1000)->Arg(10000);

// The same in a UTF-8 call: Cyrillic names and Greek and Chinese paths, so
// that every run looked up and every value is upper-cased from the table.
void BM_ExpandVariablesUtf8(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  StringList variables;
  for (int i = 0; i < count; ++i) {
    variables.push_back("путь" + std::to_string(i));
    variables.push_back("C:\\Программы\\Φάκελος" + std::to_string(i) + "\\服务\\");
  }
  const VariableIndex index(variables, TextEncoding::kUtf8);
  std::string text = "$ПУТЬ" + std::to_string(count - 1) + "$\\bin\\сервер.exe;$путь" +
                     std::to_string(count - 2) + "$\\工具\\";
  while (text.size() < 200) text += "ж";
  RunExpansion(state, index, text);
}
BENCHMARK(BM_ExpandVariablesUtf8)->Arg(10)->Arg(1000)->Arg(10000);

// Preparing the list once per executing call, shared by its four settings.
void BM_BuildVariableIndex(benchmark::State& state) {
  const StringList variables = Variables(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    VariableIndex index(variables, TextEncoding::kAnsi);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_BuildVariableIndex)->Arg(10)->Arg(1000)->Arg(10000);

// One name of 40,000 dollar signs, 40,001 empty runs deep, beside a few
// ordinary ones: linking the fallbacks stays linear in the nodes.
void BM_BuildVariableIndexDeepName(benchmark::State& state) {
  StringList variables = Variables(8);
  variables.push_back(std::string(static_cast<std::size_t>(state.range(0)), '$'));
  variables.push_back("deep");
  for (auto _ : state) {
    VariableIndex index(variables, TextEncoding::kAnsi);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_BuildVariableIndexDeepName)->Arg(40000)->Unit(benchmark::kMicrosecond);

using corvane::test::NoSystem;

std::int32_t CORVANE_STDCALL IgnoreProgress(std::int32_t, const char*) { return 0; }

const char kTypicalVariables[] =
    "INSTALLDIR,\"C:\\Program Files\\Acme\\\",PRODUCT,Acme,VERSION,2.0,SETUPDIR,C:\\Temp\\setup,"
    "LANGUAGE,1033,PORT,8443,DATADIR,\"C:\\ProgramData\\Acme\",USER,admin";
const char kTypicalSettings[] = "0,\"$PRODUCT$ Server\",0,$INSTALLDIR$\\bin\\server.exe,,,1,,3";

void BM_ExecutingCallWithoutProcess(benchmark::State& state) {
  NoSystem no_system;
  for (auto _ : state) {
    std::uint32_t status = 0;
    benchmark::DoNotOptimize(RunTimeExecuteWith(no_system, TextEncoding::kAnsi, kTypicalVariables,
                                                kTypicalSettings, &IgnoreProgress, &status,
                                                nullptr));
  }
}
BENCHMARK(BM_ExecutingCallWithoutProcess);

void BM_ExecutingCallReadAndWriteOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::string written =
        WriteCommaText(ReadCommaText(kTypicalVariables, TextEncoding::kAnsi), TextEncoding::kAnsi);
    StringList settings = ReadCommaText(kTypicalSettings, TextEncoding::kAnsi);
    benchmark::DoNotOptimize(written.data());
    benchmark::DoNotOptimize(settings.data());
  }
}
BENCHMARK(BM_ExecutingCallReadAndWriteOnly);

// The baseline for the executing call's own work: starting the most trivial
// process there is and waiting for it.
void BM_StartTrivialProcess(benchmark::State& state) {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start /bin/true");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
}
BENCHMARK(BM_StartTrivialProcess)->UseRealTime();

// Worst cases: they must end fast, not hang.
void BM_SelfReferringVariable(benchmark::State& state) {
  const StringList variables = ReadCommaText("A,$A$$A$", TextEncoding::kAnsi);
  RunExpansion(state, VariableIndex(variables, TextEncoding::kAnsi), "$A$");
}
BENCHMARK(BM_SelfReferringVariable);

void BM_CycleThroughThreeVariables(benchmark::State& state) {
  const StringList variables = ReadCommaText("C,$A$,B,$C$,A,$B$", TextEncoding::kAnsi);
  RunExpansion(state, VariableIndex(variables, TextEncoding::kAnsi), "$A$");
}
BENCHMARK(BM_CycleThroughThreeVariables);

void BM_DoublingChainOfThirty(benchmark::State& state) {
  StringList variables;
  for (int level = 0; level < 30; ++level) {
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) on "V" + text here.
    std::string name = "V";
    name += std::to_string(level);
    std::string reference = "$V";
    reference += std::to_string(level + 1);
    reference += '$';
    variables.push_back(name);
    variables.push_back(reference + reference);
  }
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, "$V0$");
}
BENCHMARK(BM_DoublingChainOfThirty);

void BM_LongestFieldPlain(benchmark::State& state) {
  const std::string field(kMaxExpandedLength, 'p');
  const StringList variables = Variables(10000);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, field);
}
BENCHMARK(BM_LongestFieldPlain);

void BM_LongestFieldAllReferences(benchmark::State& state) {
  std::string field;
  while (field.size() + 3 <= kMaxExpandedLength) field += "$A$";
  const StringList variables = ReadCommaText("A,x", TextEncoding::kAnsi);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, field);
}
BENCHMARK(BM_LongestFieldAllReferences);

void BM_LongestFieldAllDollars(benchmark::State& state) {
  const std::string field(kMaxExpandedLength, '$');
  const StringList variables = Variables(10000);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, field);
}
BENCHMARK(BM_LongestFieldAllDollars);

// Many variables, each referring to the one listed before it and adding to
// the text: one level resolves per pass while the text grows, until the
// work bound stops it.
void BM_GrowingChain(benchmark::State& state) {
  StringList variables;
  for (int level = 0; level < 2000; ++level) {
    std::string name = "V";  // appended: see BM_DoublingChainOfThirty
    name += std::to_string(level);
    std::string value = "$V";
    value += std::to_string(level - 1);
    value += '$';
    value.append(30, 'g');
    variables.push_back(name);
    variables.push_back(level == 0 ? std::string("bottom") : value);
  }
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, "$V1999$");
}
BENCHMARK(BM_GrowingChain)->Unit(benchmark::kMillisecond);

// A thousand variables that each refer to themselves, all referred to by one
// text: every variable replaces something in every pass.
void BM_ManySelfReferences(benchmark::State& state) {
  StringList variables;
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    std::string name = "S";
    name += std::to_string(i);
    std::string reference = "$";
    reference += name;
    reference += '$';
    variables.push_back(name);
    variables.push_back('x' + reference);
    text += reference;
  }
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, text);
}
BENCHMARK(BM_ManySelfReferences)->Unit(benchmark::kMillisecond);

// Names that are runs of dollar signs, one to three hundred long, over a text
// of dollar signs: every name occurs everywhere.
void BM_DollarNamesOverDollars(benchmark::State& state) {
  StringList variables;
  for (int length = 1; length <= 300; ++length) {
    variables.push_back(std::string(static_cast<std::size_t>(length), '$'));
    variables.push_back("$$$");
  }
  const std::string text(4096, '$');
  const VariableIndex index(variables, TextEncoding::kAnsi);
  RunExpansion(state, index, text);
}
BENCHMARK(BM_DollarNamesOverDollars)->Unit(benchmark::kMillisecond);

// 2,500 variables of one address each, all referred to by one text: each
// replaced once, as the value's length and a look around it.
void BM_DistinctReferences(benchmark::State& state) {
  const bench::ReferenceList list = bench::DistinctAddresses(static_cast<int>(state.range(0)));
  RunExpansion(state, VariableIndex(list.variables, TextEncoding::kAnsi), list.text);
}
BENCHMARK(BM_DistinctReferences)->Arg(1000)->Arg(2500)->Unit(benchmark::kMicrosecond);

// Texts that cost the most time for the work they count, near the bound.
// Every run looked up and missed: 16,383 one-byte runs, 10,000 names.
void BM_AtTheBoundMissedLookups(benchmark::State& state) {
  std::string text;
  while (text.size() + 2 <= kMaxExpandedLength) text += "$a";
  text += '$';
  const StringList variables = Variables(10000);
  RunExpansion(state, VariableIndex(variables, TextEncoding::kAnsi), text);
}
BENCHMARK(BM_AtTheBoundMissedLookups)->Unit(benchmark::kMicrosecond);

// Every value ends in a byte from 0x80 up, and only such bytes follow: the
// references are in the list's reverse order, so each step's value goes
// before the values already in, and its bytes after it are read again to the
// text's end, the most of that reading there is per step.
void BM_AtTheBoundHighEndingValues(benchmark::State& state) {
  StringList variables;
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    variables.push_back(bench::Numbered("H", i));
    variables.push_back("\xe9");
    text.insert(0, "$H" + std::to_string(i) + "$");
  }
  text.append(20000, '\xe9');
  RunExpansion(state, VariableIndex(variables, TextEncoding::kAnsi), text);
}
BENCHMARK(BM_AtTheBoundHighEndingValues)->Unit(benchmark::kMicrosecond);

// 2,500 references to as many values ending in 0xE9, a comma after each:
// each value's reading again stops at the comma.
void BM_DistinctReferencesEndingHigh(benchmark::State& state) {
  const bench::ReferenceList list =
      bench::DistinctHighEndingValues(static_cast<int>(state.range(0)));
  RunExpansion(state, VariableIndex(list.variables, TextEncoding::kAnsi), list.text);
}
BENCHMARK(BM_DistinctReferencesEndingHigh)->Arg(2500)->Unit(benchmark::kMicrosecond);

// A renaming chain of 135 links over 3,000 references: one pass per link.
void BM_AtTheBoundRenamingChain(benchmark::State& state) {
  const StringList variables = bench::RenamingChainList("C", 135);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "$C134$";
  RunExpansion(state, VariableIndex(variables, TextEncoding::kAnsi), text);
}
BENCHMARK(BM_AtTheBoundRenamingChain)->Unit(benchmark::kMicrosecond);

// Whole executing calls of the costly families (bench/expansion_inputs.h),
// without a process: each is refused, past the work bound or with a command
// too long. The work shown is the expansion's, field by field as the call
// expands them.
void BM_CostlyCall(benchmark::State& state) {
  const bench::CallInput input = bench::CostlyCalls().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(input.name);
  NoSystem no_system;
  std::uint32_t status = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunTimeExecuteWith(no_system, TextEncoding::kAnsi,
                                                input.variables.c_str(), input.settings.c_str(),
                                                &IgnoreProgress, &status, nullptr));
  }
  const StringList variables = ReadCommaText(input.variables.c_str(), TextEncoding::kAnsi);
  const StringList settings = ReadCommaText(input.settings.c_str(), TextEncoding::kAnsi);
  const VariableIndex index(variables, TextEncoding::kAnsi);
  Expander expander(index);
  for (const std::size_t field : {1u, 3u, 7u, 10u, 11u}) {
    const std::string& text = settings.at(field);
    const std::size_t key_end = field >= 10 ? text.find('=') + 1 : 0;
    if (!expander.Expand(std::string_view(text).substr(key_end))) break;
  }
  state.counters["status"] = status;
  state.counters["work"] = static_cast<double>(expander.Work());
}
BENCHMARK(BM_CostlyCall)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The five inputs that took up to a second each when every replacement
// rescanned the whole text, in the executing-call fuzz target's format: two bytes of
// outcomes, the variables text (libFuzzer's random-length string), then the
// settings. FuzzedDataProvider takes its integers from the end. Their first
// byte, 0x00, picks the ANSI code page.
std::pair<std::string, std::string> FuzzInput(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  data.erase(0, 1);
  data.resize(data.size() > 2 ? data.size() - 2 : 0);
  std::string variables;
  std::size_t at = 0;
  for (; at < data.size(); ++at) {
    if (data[at] == '\\' && at + 1 < data.size()) {
      ++at;
      if (data[at] != '\\') break;
    }
    variables += data[at];
  }
  return {variables, at + 1 < data.size() ? data.substr(at + 1) : std::string()};
}

void BM_SlowFuzzInput(benchmark::State& state) {
  const auto [variables, settings] = FuzzInput(
      std::string(CORVANE_FUZZ_CORPUS) + "/executing_call/slow-" + std::to_string(state.range(0)));
  if (variables.empty()) state.SkipWithError("seed not found");
  NoSystem no_system;
  for (auto _ : state) {
    std::uint32_t status = 0;
    benchmark::DoNotOptimize(RunTimeExecuteWith(no_system, TextEncoding::kAnsi, variables.c_str(),
                                                settings.c_str(), &IgnoreProgress, &status,
                                                nullptr));
  }
}
BENCHMARK(BM_SlowFuzzInput)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
