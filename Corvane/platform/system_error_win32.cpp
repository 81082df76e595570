#include <windows.h>

#include "platform/system_error.h"

namespace corvane {

void DescribeError(std::uint32_t code, ErrorMessage& message) noexcept {
  message.fill('\0');
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     message.data(), static_cast<DWORD>(message.size() - 1), nullptr);
  if (length >= message.size()) length = 0;
  while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n')) --length;
  message[length] = '\0';
}

}  // namespace corvane
