#pragma once

#include <optional>
#include <string>

#include "platform/run_hidden.h"

namespace corvane {

// RunHidden's steps, the same on each platform: prepare the output's
// capture (the command runs without one when it cannot be had, and
// `capture_failure` says why), start, then wait and collect. `Capture` and
// `Process` are the platform's, and so are the StartHidden and
// WaitAndCollect that take them.
template <typename Capture, typename Process>
ProcessExit RunCaptured(const std::string& command_line, TextEncoding encoding) {
  ProcessExit exit;
  std::optional<Capture> capture(std::in_place);
  if (!capture->Prepare(exit.capture_failure)) capture.reset();
  Process process;
  if (!StartHidden(command_line, encoding, capture, process, exit)) return exit;
  WaitAndCollect(process, capture ? &*capture : nullptr, exit);
  return exit;
}

}  // namespace corvane
