#pragma once

#include <cstdint>

namespace corvane::test {

// The test process's own standard input is an inheritable pipe for as long
// as this lives, as an engine's may be; then it is put back.
class PipeAsStandardInput {
 public:
  PipeAsStandardInput();
  ~PipeAsStandardInput();
  PipeAsStandardInput(const PipeAsStandardInput&) = delete;
  PipeAsStandardInput& operator=(const PipeAsStandardInput&) = delete;

 private:
  // Descriptors, or on Windows handles.
  std::intptr_t saved_ = -1;
  std::intptr_t read_end_ = -1;
  std::intptr_t write_end_ = -1;
};

}  // namespace corvane::test
