#include "platform/console_output.h"
#include "platform/utf8_building.h"

namespace corvane {

std::uint32_t ConsoleOutputCodePage() noexcept { return kUtf8CodePage; }

std::string ConsoleOutputToUtf8(std::string_view bytes, std::uint32_t /*code_page*/) {
  return Utf8WithReplacements(bytes);
}

}  // namespace corvane
