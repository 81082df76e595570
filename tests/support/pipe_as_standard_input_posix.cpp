#include <unistd.h>

#include "pipe_as_standard_input.h"

namespace corvane::test {

PipeAsStandardInput::PipeAsStandardInput() : saved_(dup(0)) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) return;
  read_end_ = ends[0];
  write_end_ = ends[1];
  dup2(ends[0], 0);
}

PipeAsStandardInput::~PipeAsStandardInput() {
  dup2(static_cast<int>(saved_), 0);
  close(static_cast<int>(saved_));
  if (read_end_ >= 0) close(static_cast<int>(read_end_));
  if (write_end_ >= 0) close(static_cast<int>(write_end_));
}

}  // namespace corvane::test
