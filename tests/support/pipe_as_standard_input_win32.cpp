#include <windows.h>

#include "pipe_as_standard_input.h"

namespace corvane::test {
namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t AsValue(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

}  // namespace

PipeAsStandardInput::PipeAsStandardInput() : saved_(AsValue(GetStdHandle(STD_INPUT_HANDLE))) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return;
  read_end_ = AsValue(read_end);
  write_end_ = AsValue(write_end);
  SetStdHandle(STD_INPUT_HANDLE, read_end);
}

PipeAsStandardInput::~PipeAsStandardInput() {
  SetStdHandle(STD_INPUT_HANDLE, AsHandle(saved_));
  if (read_end_ != -1) CloseHandle(AsHandle(read_end_));
  if (write_end_ != -1) CloseHandle(AsHandle(write_end_));
}

}  // namespace corvane::test
