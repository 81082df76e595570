#include "settings/option_keywords.h"

#include <initializer_list>

#include "settings/ascii_case.h"

namespace corvane {
namespace {

std::optional<std::string> OneOf(std::string_view value,
                                 std::initializer_list<std::string_view> words) {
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
  unsigned value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  if (value > 255) return std::nullopt;
  return std::to_string(value);
}

std::optional<std::string> IcmpProtocol(std::string_view value) {
  const std::optional<std::string> version = OneOf(value.substr(0, 2), {"v4", "v6"});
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
  switch (key) {
    case OptionKey::kDir: return OneOf(value, {"in", "out"});
    case OptionKey::kAction: return OneOf(value, {"allow", "block"});
    case OptionKey::kEdge: return OneOf(value, {"yes", "no", "deferapp", "deferuser"});
    case OptionKey::kInterfaceType: return OneOf(value, {"any", "wireless", "lan", "ras"});
    case OptionKey::kEnable: return OneOf(value, {"yes", "no"});
    case OptionKey::kIcmp: return IcmpProtocol(value);
    case OptionKey::kDescription:
    case OptionKey::kService:
    case OptionKey::kRemotePort:
    case OptionKey::kLocalIp: break;
  }
  return std::nullopt;
}

std::string_view KeywordOptionChoices(OptionKey key) {
  switch (key) {
    case OptionKey::kDir: return "in or out";
    case OptionKey::kAction: return "allow or block";
    case OptionKey::kEdge: return "yes, no, deferapp or deferuser";
    case OptionKey::kInterfaceType: return "any, wireless, lan or ras";
    case OptionKey::kEnable: return "yes or no";
    case OptionKey::kIcmp:
      return "v4 or v6, optionally followed by :TYPE,CODE (TYPE 0 to 255, CODE 0 to 255 or any),"
             " e.g. v4:8,any";
    case OptionKey::kDescription:
    case OptionKey::kService:
    case OptionKey::kRemotePort:
    case OptionKey::kLocalIp: break;
  }
  return {};
}

}  // namespace corvane
