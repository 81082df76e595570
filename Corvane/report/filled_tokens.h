#pragma once

#include <string>
#include <string_view>

// A wording's text with each {token} replaced by what `token_text` gives
// for it; a '{' without its '}' stays as it is.
namespace corvane {

template <typename TokenText>
std::string FilledTokens(std::string_view text, const TokenText& token_text) {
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
    filled += token_text(text.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return filled;
}

}  // namespace corvane
