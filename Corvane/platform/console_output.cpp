#include "platform/console_output.h"

namespace corvane {

std::string OutputInEncoding(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::kAnsi) return std::string(bytes);
  return ConsoleOutputToUtf8(bytes, ConsoleOutputCodePage());
}

}  // namespace corvane
