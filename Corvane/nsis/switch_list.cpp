#include "nsis/switch_list.h"

#include "report/nsis_words.h"
#include "settings/ascii_case.h"

namespace corvane::nsis {
namespace {

constexpr std::array<std::string_view, kSwitchCount> kWords = {
    "/NAME", "/PROGRAM", "/PORT",       "/PROTOCOL",    "/REMOTEIP", "/PROFILE",
    "/DIR",  "/ACTION",  "/ENABLE",     "/EDGE",        "/LOCALIP",  "/INTERFACETYPE",
    "/ICMP", "/SERVICE", "/REMOTEPORT", "/DESCRIPTION", "/VIA",      "/GROUP"};

constexpr std::string_view kEnd = "/END";
constexpr std::string_view kQuiet = "/QUIET";

bool IsSwitchWord(std::string_view text) {
  return EqualsIgnoringAsciiCase(text, kEnd) || EqualsIgnoringAsciiCase(text, kQuiet) ||
         SwitchNamed(text).has_value();
}

void Note(SwitchList& list, CallMistakeKind kind, std::string_view switch_word = {},
          std::string_view value = {}) {
  NoteMistake(list.mistake, kind, switch_word, value);
}

}  // namespace

std::string_view SwitchWord(Switch which) { return kWords[static_cast<std::size_t>(which)]; }

std::optional<Switch> SwitchNamed(std::string_view word) {
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (EqualsIgnoringAsciiCase(word, kWords[i])) return static_cast<Switch>(i);
  }
  return std::nullopt;
}

SwitchList ReadSwitchList(const StackItems& items) {
  SwitchList list;
  std::size_t depth = 0;
  for (const NsisItem* item = items(depth); item != nullptr; item = items(depth)) {
    const std::string& word = item->text;
    if (EqualsIgnoringAsciiCase(word, kEnd)) {
      list.item_count = depth + 1;
      return list;
    }
    if (EqualsIgnoringAsciiCase(word, kQuiet)) {
      if (depth == 0) {
        list.quiet = true;
      } else {
        Note(list, CallMistakeKind::kQuietNotFirst);
      }
      ++depth;
      continue;
    }
    const std::optional<Switch> which = SwitchNamed(word);
    if (!which) Note(list, CallMistakeKind::kUnknownSwitch, {}, word);
    const NsisItem* value = items(depth + 1);
    if (value == nullptr) break;
    if (IsSwitchWord(value->text)) {
      Note(list, CallMistakeKind::kNoValue, which ? SwitchWord(*which) : ShownValue(word));
      ++depth;
      continue;
    }
    if (which) {
      std::optional<NsisItem>& slot = list.values[static_cast<std::size_t>(*which)];
      if (slot) {
        Note(list, CallMistakeKind::kGivenTwice, SwitchWord(*which));
      } else {
        slot = *value;
      }
    }
    depth += 2;
  }
  // Without /END nothing is taken off the stack, whatever else was wrong.
  list.item_count = 0;
  list.mistake.reset();
  NoteMistake(list.mistake, CallMistakeKind::kNoEnd);
  return list;
}

}  // namespace corvane::nsis
