// Any bytes read as a comma text: the list written back must read as the same
// list, because the engine reads what the plug-in hands back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comma_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // read up to a zero
  const corvane::StringList list = corvane::ReadCommaText(text.c_str());
  const std::string written = corvane::WriteCommaText(list);
  if (corvane::ReadCommaText(written.c_str()) != list) __builtin_trap();
  if (corvane::WriteCommaText(corvane::ReadCommaText(written.c_str())) != written) __builtin_trap();
  return 0;
}
