#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/report_sink.h"

namespace corvane {

bool AppendToReportLog(std::string_view block) noexcept {
  const char* path = std::getenv(kReportLogVariable);
  if (path == nullptr || path[0] != '/') return false;
  const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (file < 0) return false;
  struct stat status = {};
  const bool appended =
      fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
      write(file, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  close(file);
  return appended;
}

void PublishReport(const std::vector<std::string>& /*lines*/, std::string_view block,
                   TextEncoding /*encoding*/) noexcept {
  try {
    if (!block.empty()) AppendToReportLog(block);
  } catch (...) {
    // Out of memory: the report is lost, the call is not.
  }
}

}  // namespace corvane
