#include "settings/port_ranges.h"

#include <optional>
#include <vector>

#include "settings/ascii_case.h"
#include "settings/decimal.h"

namespace corvane {
namespace {

struct PortRange {
  unsigned long low = 0;
  unsigned long high = 0;

  bool operator==(const PortRange&) const = default;
};

std::optional<unsigned long> Port(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  const DecimalReading reading = ReadDecimal(text, 65535);
  if (reading.stop != DecimalReading::Stop::kEnd) return std::nullopt;
  return reading.value;
}

// A port or LOW-HIGH; nothing for a word.
std::optional<PortRange> RangeOf(std::string_view item) {
  const std::size_t dash = item.find('-');
  const std::optional<unsigned long> low = Port(item.substr(0, dash));
  if (!low) return std::nullopt;
  if (dash == std::string_view::npos) return PortRange{*low, *low};
  const std::optional<unsigned long> high = Port(item.substr(dash + 1));
  if (!high) return std::nullopt;
  return PortRange{*low, *high};
}

// Calls `each` with every item of the list, in order.
template <typename Each>
void ForEachItem(std::string_view list, Each each) {
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    each(list.substr(from, comma - from));
    if (comma == std::string_view::npos) return;
    from = comma + 1;
  }
}

}  // namespace

std::string CanonicalPortList(std::string_view list) {
  if (EqualsIgnoringAsciiCase(list, "any")) return "*";
  std::string canonical;
  ForEachItem(list, [&canonical](std::string_view item) {
    if (!canonical.empty()) canonical += ',';
    const std::optional<PortRange> range = RangeOf(item);
    if (!range) {
      canonical += item;
      return;
    }
    canonical += std::to_string(range->low);
    if (range->high != range->low) canonical += '-' + std::to_string(range->high);
  });
  return canonical;
}

bool SamePortList(std::string_view stored, std::string_view asked) {
  std::vector<std::string_view> stored_items;
  ForEachItem(stored, [&stored_items](std::string_view item) { stored_items.push_back(item); });
  std::size_t at = 0;
  bool same = true;
  ForEachItem(asked, [&](std::string_view item) {
    if (!same || at == stored_items.size()) {
      same = false;
      return;
    }
    const std::string_view kept = stored_items[at++];
    const std::optional<PortRange> kept_range = RangeOf(kept);
    const std::optional<PortRange> asked_range = RangeOf(item);
    same =
        kept_range || asked_range ? kept_range == asked_range : EqualsIgnoringAsciiCase(kept, item);
  });
  return same && at == stored_items.size();
}

}  // namespace corvane
