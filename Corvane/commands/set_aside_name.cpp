#include "commands/set_aside_name.h"

#include <charconv>

#include "lists/joined_text.h"

namespace corvane {
namespace {

constexpr std::string_view kReplacing = "Corvane replacing ";
constexpr std::string_view kRemoving = "Corvane removing ";
constexpr std::size_t kRandomDigits = 8;

std::string Hex(std::uint32_t value) {
  std::string digits(kRandomDigits, '0');
  for (std::size_t at = kRandomDigits; at > 0; --at, value >>= 4) {
    digits[at - 1] = "0123456789abcdef"[value & 0xF];
  }
  return digits;
}

// Takes the text up to `end` from `rest`, or nothing when `end` is missing.
std::optional<std::string_view> TakeUpTo(std::string_view& rest, std::string_view end) {
  const std::size_t at = rest.find(end);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view taken = rest.substr(0, at);
  rest.remove_prefix(at + end.size());
  return taken;
}

// A whole number in `digits` of the base, written as SetAsideName writes it.
template <typename Number>
bool ReadNumber(std::string_view digits, int base, Number& value) {
  if (digits.empty() || (base == 10 && digits.size() > 1 && digits[0] == '0')) return false;
  for (const char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    if (!decimal && !(base == 16 && c >= 'a' && c <= 'f')) return false;
  }
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

std::string SetAsideName(SetAsideKind kind, const SetAsideOwner& owner, std::size_t count,
                         std::string_view original) {
  return Joined({kind == SetAsideKind::kReplacing ? kReplacing : kRemoving, owner.time, " ",
                 std::to_string(owner.process_id), "-", Hex(owner.random), " ",
                 std::to_string(count), ": ", original});
}

std::optional<SetAsideOrigin> ReadSetAsideName(std::string_view name) {
  std::string_view rest = name;
  if (rest.rfind(kReplacing, 0) == 0) {
    rest.remove_prefix(kReplacing.size());
  } else if (rest.rfind(kRemoving, 0) == 0) {
    rest.remove_prefix(kRemoving.size());
  } else {
    return std::nullopt;
  }
  const std::optional<std::string_view> time = TakeUpTo(rest, " ");
  const std::optional<std::string_view> process = TakeUpTo(rest, "-");
  const std::optional<std::string_view> random = TakeUpTo(rest, " ");
  const std::optional<std::string_view> count = TakeUpTo(rest, ": ");
  SetAsideOrigin origin;
  std::size_t number = 0;
  if (!time || !process || !random || !count || random->size() != kRandomDigits ||
      !ReadNumber(*process, 10, origin.process_id) || !ReadNumber(*random, 16, origin.random) ||
      !ReadNumber(*count, 10, number) || rest.empty()) {
    return std::nullopt;
  }
  origin.original = std::string(rest);
  return origin;
}

}  // namespace corvane
