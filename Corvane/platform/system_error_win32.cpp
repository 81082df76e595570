#include <windows.h>

#include "platform/system_error.h"

namespace corvane {

std::string SystemErrorText(std::uint32_t code, ErrorKind kind) {
  if (kind != ErrorKind::kSystem && kind != ErrorKind::kResult) return {};
  char text[256] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof(text) - 1, nullptr);
  if (length >= sizeof(text)) length = 0;
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
  return std::string(text, length);
}

}  // namespace corvane
