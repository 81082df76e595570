#include <cstring>
#include <type_traits>

#include "platform/system_error.h"

namespace corvane {

void DescribeError(std::uint32_t code, ErrorMessage& message) noexcept {
  message.fill('\0');
  // The XSI strerror_r fills the buffer; the GNU one may return a text of its
  // own instead. Either way the text ends up in `message`.
  const auto result = strerror_r(static_cast<int>(code), message.data(), message.size() - 1);
  if constexpr (std::is_same_v<decltype(result), char* const>) {
    if (result != nullptr && result != message.data()) {
      std::strncpy(message.data(), result, message.size() - 1);
    }
  } else if (result != 0) {
    message[0] = '\0';
  }
}

}  // namespace corvane
