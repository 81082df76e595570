#include <cstring>
#include <type_traits>

#include "platform/system_error.h"

namespace corvane {

std::string SystemErrorText(std::uint32_t code, ErrorKind kind, TextEncoding /*encoding*/) {
  if (kind == ErrorKind::kResult) {
    // The HRESULTs the stand-ins and the tests' firewalls give, in the words
    // Windows has for them.
    if (code == kNotImplementedResult) return "Not implemented";
    return code == 0x80070005 ? "Access is denied." : "";
  }
  if (kind != ErrorKind::kSystem) return {};
  char text[256] = {};
  // The XSI strerror_r fills the buffer; the GNU one may return a text of its
  // own instead.
  const auto result = strerror_r(static_cast<int>(code), text, sizeof(text) - 1);
  if constexpr (std::is_same_v<decltype(result), char* const>) {
    return result != nullptr ? std::string(result) : std::string();
  } else {
    return result == 0 ? std::string(text) : std::string();
  }
}

}  // namespace corvane
