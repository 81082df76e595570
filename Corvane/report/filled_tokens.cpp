#include "report/filled_tokens.h"

namespace corvane {

std::string FilledTokens(std::string_view text, TokenWords token_text, const void* context) {
  std::string filled;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t open = text.find('{', from);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      filled += text.substr(from);
      break;
    }
    filled += text.substr(from, open - from);
    filled += token_text(text.substr(open + 1, close - open - 1), context);
    from = close + 1;
  }
  return filled;
}

}  // namespace corvane
