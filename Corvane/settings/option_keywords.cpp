#include "settings/option_keywords.h"

#include <span>

#include "settings/ascii_case.h"
#include "settings/decimal.h"
#include "settings/setting_table.h"

namespace corvane {
namespace {

std::optional<std::string> OneOf(std::string_view value, std::span<const std::string_view> words) {
  for (const std::string_view word : words) {
    if (EqualsIgnoringAsciiCase(value, word)) return std::string(word);
  }
  return std::nullopt;
}

// One to three decimal digits of a value up to 255, written without leading
// zeros; "any" in any case too where `any_allowed`.
std::optional<std::string> IcmpNumber(std::string_view text, bool any_allowed) {
  if (any_allowed && EqualsIgnoringAsciiCase(text, "any")) return std::string("any");
  if (text.empty() || text.size() > 3) return std::nullopt;
  const DecimalReading reading = ReadDecimal(text, 255);
  if (reading.stop != DecimalReading::Stop::kEnd) return std::nullopt;
  return std::to_string(reading.value);
}

std::optional<std::string> IcmpProtocol(std::string_view value) {
  constexpr std::string_view kVersions[] = {"v4", "v6"};
  const std::optional<std::string> version = OneOf(value.substr(0, 2), kVersions);
  if (!version) return std::nullopt;
  std::string protocol = "icmp" + *version;
  const std::string_view rest = value.substr(2);
  if (rest.empty()) return protocol;
  // The type and the code go together: netsh takes no type alone.
  const std::size_t comma = rest.find(',');
  if (rest[0] != ':' || comma == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> type = IcmpNumber(rest.substr(1, comma - 1), false);
  const std::optional<std::string> code = IcmpNumber(rest.substr(comma + 1), true);
  if (!type || !code) return std::nullopt;
  return protocol + ":" + *type + "," + *code;
}

}  // namespace

std::optional<std::string> KeywordOptionValue(OptionKey key, std::string_view value) {
  if (key == OptionKey::kIcmp) return IcmpProtocol(value);
  return OneOf(value, Option(key).words);
}

std::string_view KeywordOptionChoices(OptionKey key) { return Option(key).choices; }

}  // namespace corvane
