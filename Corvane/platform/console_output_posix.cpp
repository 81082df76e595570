#include "lists/utf16_text.h"
#include "platform/console_output.h"

namespace corvane {

std::uint32_t ConsoleOutputCodePage() noexcept { return kUtf8CodePage; }

std::string ConsoleOutputToUtf8(std::string_view bytes, std::uint32_t /*code_page*/) {
  return Utf8WithReplacements(bytes);
}

}  // namespace corvane
