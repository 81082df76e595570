#include <windows.h>

#include "lists/ansi_text.h"

namespace corvane {

bool OneBytePerCharacter() {
  CPINFO info;
  return GetCPInfo(CP_ACP, &info) != 0 && info.MaxCharSize == 1;
}

std::size_t SystemNextChar(const char* text, std::size_t offset) {
  const char* here = text + offset;
  const char* next = CharNextA(here);
  return next > here ? static_cast<std::size_t>(next - text) : offset + 1;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  UpperCaseInPlace(upper.data(), upper.size());
  return upper;
}

void UpperCaseInPlace(char* text, std::size_t length) {
  if (length > 0) CharUpperBuffA(text, static_cast<DWORD>(length));
}

}  // namespace corvane
