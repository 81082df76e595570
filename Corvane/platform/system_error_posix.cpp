#include <cstring>
#include <type_traits>

#include "platform/system_error.h"

namespace corvane {

std::string SystemErrorText(std::uint32_t code, ErrorKind kind, TextEncoding /*encoding*/) {
  if (kind == ErrorKind::kResult) {
    // The one HRESULT the stand-in gives, in the words Windows has for it.
    return code == kNotImplementedResult ? "Not implemented" : "";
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
