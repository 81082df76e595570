#include "settings/profile_list.h"

#include <array>

#include "settings/ascii_case.h"
#include "settings/quoted.h"

namespace corvane {
namespace {

// In the order netsh lists them, which the firewall's profile bits share.
constexpr std::array<std::string_view, 3> kProfileWords = {"domain", "private", "public"};

struct WordsRead {
  std::array<bool, kProfileWords.size()> named = {};
  std::string problem;
};

WordsRead ReadWords(std::string_view text) {
  WordsRead read;
  if (text.find_first_of(" \t") != std::string_view::npos) {
    read.problem = "holds a blank; a profile list takes none";
    return read;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string_view item = text.substr(from, comma - from);
    if (item.empty()) {
      read.problem = "holds an empty item";
      return read;
    }
    std::size_t word = 0;
    while (word < kProfileWords.size() && !EqualsIgnoringAsciiCase(item, kProfileWords[word])) {
      ++word;
    }
    if (word == kProfileWords.size()) {
      read.problem = "holds " + Quoted(item) + ", which is none of domain, private and public";
      return read;
    }
    if (read.named[word]) {
      read.problem = "names " + std::string(kProfileWords[word]) + " twice";
      return read;
    }
    read.named[word] = true;
    if (comma == std::string_view::npos) return read;
    from = comma + 1;
  }
}

}  // namespace

std::optional<std::string> ProfileWordList(std::string_view text) {
  const WordsRead read = ReadWords(text);
  if (!read.problem.empty()) return std::nullopt;
  std::string list;
  for (std::size_t word = 0; word < kProfileWords.size(); ++word) {
    if (!read.named[word]) continue;
    if (!list.empty()) list += ',';
    list += kProfileWords[word];
  }
  return list;
}

std::string ProfileWordListProblem(std::string_view text) { return ReadWords(text).problem; }

}  // namespace corvane
