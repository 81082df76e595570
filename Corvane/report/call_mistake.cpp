#include "report/call_mistake.h"

namespace corvane {

CallMistake* NoteMistake(std::optional<CallMistake>& first, CallMistakeKind kind,
                         std::string_view switch_word, std::string_view value) {
  if (first) return nullptr;
  first.emplace();
  first->kind = kind;
  first->switch_word = switch_word;
  first->value = value;
  return &*first;
}

}  // namespace corvane
