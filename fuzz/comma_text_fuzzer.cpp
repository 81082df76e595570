// Any bytes read as a comma text, in either encoding: the list written back
// must read as the same list, because the engine reads what the plug-in
// hands back. A well-formed UTF-8 text gives well-formed items, and writes
// back as well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_encoding.h"
#include "lists/comma_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const corvane::fuzz::Choice choice = corvane::fuzz::ChooseEncoding(data[0]);
  const corvane::TextEncoding encoding = choice.encoding;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // read up to a zero
  // Only well-formed UTF-8 is read: the executing call refuses the rest.
  if (encoding == corvane::TextEncoding::kUtf8) text = corvane::fuzz::WellFormed(text);
  const corvane::StringList list = corvane::ReadCommaText(text.c_str(), encoding);
  const std::string written = corvane::WriteCommaText(list, encoding);
  if (corvane::ReadCommaText(written.c_str(), encoding) != list) __builtin_trap();
  if (corvane::WriteCommaText(corvane::ReadCommaText(written.c_str(), encoding), encoding) !=
      written) {
    __builtin_trap();
  }
  if (encoding == corvane::TextEncoding::kUtf8) {
    for (const std::string& item : list) {
      if (corvane::FindInvalidUtf8(item)) __builtin_trap();
    }
    if (corvane::FindInvalidUtf8(written)) __builtin_trap();
  }
  return 0;
}
