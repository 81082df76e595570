#include "settings/profile_list.h"

#include <array>

#include "settings/ascii_case.h"

namespace corvane {
namespace {

struct WordsRead {
  std::array<bool, kProfileWords.size()> named = {};
  std::optional<ProfileListFault> problem;
};

WordsRead ReadWords(std::string_view text) {
  WordsRead read;
  if (text.find_first_of(" \t") != std::string_view::npos) {
    read.problem = ProfileListFault{RefusalKind::kProfileListBlank, {}};
    return read;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string_view item = text.substr(from, comma - from);
    if (item.empty()) {
      read.problem = ProfileListFault{RefusalKind::kProfileListEmptyItem, {}};
      return read;
    }
    std::size_t word = 0;
    while (word < kProfileWords.size() && !EqualsIgnoringAsciiCase(item, kProfileWords[word])) {
      ++word;
    }
    if (word == kProfileWords.size()) {
      read.problem = ProfileListFault{RefusalKind::kProfileListUnknownWord, std::string(item)};
      return read;
    }
    if (read.named[word]) {
      read.problem =
          ProfileListFault{RefusalKind::kProfileListRepeated, std::string(kProfileWords[word])};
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
  if (read.problem) return std::nullopt;
  std::string list;
  for (std::size_t word = 0; word < kProfileWords.size(); ++word) {
    if (!read.named[word]) continue;
    if (!list.empty()) list += ',';
    list += kProfileWords[word];
  }
  return list;
}

std::uint32_t ProfileListBits(std::string_view list) {
  const WordsRead read = ReadWords(list);
  std::uint32_t bits = 0;
  if (read.problem) return bits;
  for (std::size_t word = 0; word < kProfileWords.size(); ++word) {
    if (read.named[word]) bits |= ProfileBit(word);
  }
  return bits;
}

std::optional<ProfileListFault> ProfileWordListProblem(std::string_view text) {
  return ReadWords(text).problem;
}

}  // namespace corvane
