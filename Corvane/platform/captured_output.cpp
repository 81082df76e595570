#include <algorithm>
#include <cstring>

#include "platform/run_hidden.h"

namespace corvane {

void CapturedOutput::Add(const char* bytes, std::size_t size) noexcept {
  const std::size_t room = kept.size() - kept_size;
  const std::size_t taken = std::min(room, size);
  if (taken > 0) std::memcpy(kept.data() + kept_size, bytes, taken);
  kept_size += taken;
  more_bytes += size - taken;
}

}  // namespace corvane
