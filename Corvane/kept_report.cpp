#include "kept_report.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace corvane {
namespace {

std::string& KeptReport() {
  static std::string text;
  return text;
}

}  // namespace

void KeepReport(std::string_view block) noexcept {
  std::string& kept = KeptReport();
  try {
    // A length that the export cannot return is as good as lost.
    if (block.size() > std::numeric_limits<std::uint32_t>::max()) block = {};
    std::string copy(block);
    kept.swap(copy);
  } catch (...) {
    kept.clear();
  }
}

std::uint32_t CopyKeptReport(char* buffer, std::uint32_t size) noexcept {
  const std::string& kept = KeptReport();
  if (buffer != nullptr && size > 0) {
    const std::size_t copied = std::min<std::size_t>(kept.size(), size - 1);
    std::memcpy(buffer, kept.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<std::uint32_t>(kept.size());
}

}  // namespace corvane
