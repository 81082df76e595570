#pragma once

#include <string>
#include <string_view>

// A wording's text with each {token} replaced by what a record says for it.
namespace corvane {

// What `token` stands for in the record that `context` points to.
using TokenWords = std::string (*)(std::string_view token, const void* context);

// `text` with each {token} replaced by token_text(token, context); a '{'
// without its '}' stays as it is. One out-of-line loop for every wording
// table, so that each image carries it once.
std::string FilledTokens(std::string_view text, TokenWords token_text, const void* context);

}  // namespace corvane
