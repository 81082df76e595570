// Any variables and settings texts through the whole executing call, with a
// process start that records instead of spawning: the status is one of 0 to
// 3; a command is started exactly when the status is 0 or 2, and then it is
// well formed; the variables handed back read back as the engine's list.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comma_text.h"
#include "command_shape.h"
#include "run_time_execute.h"

namespace {

std::vector<std::string> started;
bool start_succeeds = true;

bool RecordStart(const std::string& command_line) {
  started.push_back(command_line);
  return start_succeeds;
}

int progress_calls = 0;

std::int32_t CountProgress(std::int32_t, const char* caption) {
  if (std::strcmp(caption, "Configure Firewall") != 0) __builtin_trap();
  ++progress_calls;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  start_succeeds = input.ConsumeBool();
  const std::string variables = input.ConsumeRandomLengthString();
  const std::string settings = input.ConsumeRemainingBytesAsString();
  started.clear();
  progress_calls = 0;

  std::uint32_t status = 0xFFFFFFFF;
  const std::uint32_t length = corvane::RunTimeExecuteWith(
      &RecordStart, variables.c_str(), settings.c_str(), &CountProgress, &status, nullptr);
  if (status > 3 || progress_calls != 2) __builtin_trap();
  const bool ran = status == 0 || status == 2;
  if (started.size() != (ran ? 1u : 0u)) __builtin_trap();
  if (status == 2 && start_succeeds) __builtin_trap();
  if (ran && !corvane::shape::IsWellFormedCommand(started.front())) __builtin_trap();

  std::vector<char> buffer(length + 1, '\x55');
  corvane::RunTimeExecuteWith(&RecordStart, nullptr, nullptr, &CountProgress, nullptr,
                              buffer.data());
  if (buffer[length] != '\0' || std::strlen(buffer.data()) != length) __builtin_trap();
  if (corvane::ReadCommaText(buffer.data()) != corvane::ReadCommaText(variables.c_str())) {
    __builtin_trap();
  }
  return 0;
}
