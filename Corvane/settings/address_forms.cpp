#include "settings/address_forms.h"

#include <array>
#include <cstdint>

#include "settings/ascii_case.h"

namespace corvane {
namespace {

// netsh's words, and the firewall API's for the same addresses.
struct AddressWord {
  std::string_view netsh;
  std::string_view api;
};

constexpr AddressWord kWords[] = {{"localsubnet", "LocalSubnet"},
                                  {"dns", "DNS"},
                                  {"dhcp", "DHCP"},
                                  {"wins", "WINS"},
                                  {"defaultgateway", "DefaultGateway"}};

// An address of either family, as 16 bytes in network order; an IPv4
// address takes the last four.
struct Address {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes = {};
};

const AddressWord* WordOf(std::string_view item) {
  for (const AddressWord& word : kWords) {
    if (EqualsIgnoringAsciiCase(item, word.netsh)) return &word;
  }
  return nullptr;
}

// The list with each word item as `spelt` gives it, the rest as given.
template <typename Spelt>
std::string WithWordsAs(std::string_view list, Spelt spelt) {
  std::string written;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item = list.substr(from, comma - from);
    const AddressWord* word = WordOf(item);
    written += word != nullptr ? spelt(*word) : item;
    if (comma == std::string_view::npos) return written;
    written += ',';
    from = comma + 1;
  }
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

int HexValue(char byte) {
  if (IsDigit(byte)) return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

// One to three decimal digits without a leading zero, up to `most`.
std::optional<unsigned> SmallDecimal(std::string_view text, unsigned most) {
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  unsigned value = 0;
  for (const char digit : text) {
    if (!IsDigit(digit)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  if (value > most) return std::nullopt;
  return value;
}

// Four octets into `out`.
bool ReadIpv4(std::string_view text, std::uint8_t* out) {
  for (int octet = 0; octet < 4; ++octet) {
    const std::size_t dot = octet < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return false;
    const std::optional<unsigned> value = SmallDecimal(text.substr(0, dot), 255);
    if (!value) return false;
    out[octet] = static_cast<std::uint8_t>(*value);
    text.remove_prefix(octet < 3 ? dot + 1 : dot);
  }
  return true;
}

// Groups of one to four hex digits separated by ':', at most one "::", the
// last two groups optionally written as an IPv4 address.
bool ReadIpv6(std::string_view text, std::uint8_t* out) {
  std::array<std::uint8_t, 16> head = {};
  std::array<std::uint8_t, 16> tail = {};
  std::size_t head_size = 0;
  std::size_t tail_size = 0;
  bool compressed = false;
  if (text.substr(0, 2) == "::") {
    compressed = true;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == ':') {
    return false;
  }
  while (!text.empty()) {
    std::array<std::uint8_t, 16>& bytes = compressed ? tail : head;
    std::size_t& size = compressed ? tail_size : head_size;
    const std::size_t colon = text.find(':');
    const std::string_view group = text.substr(0, colon);
    if (colon == std::string_view::npos && group.find('.') != std::string_view::npos) {
      if (size + 4 > 16 || !ReadIpv4(group, bytes.data() + size)) return false;
      size += 4;
      break;
    }
    if (group.empty() || group.size() > 4 || size + 2 > 16) return false;
    unsigned value = 0;
    for (const char digit : group) {
      const int hex = HexValue(digit);
      if (hex < 0) return false;
      value = value * 16 + static_cast<unsigned>(hex);
    }
    bytes[size++] = static_cast<std::uint8_t>(value >> 8);
    bytes[size++] = static_cast<std::uint8_t>(value & 0xFF);
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
    if (!text.empty() && text[0] == ':') {
      if (compressed) return false;
      compressed = true;
      text.remove_prefix(1);
    } else if (text.empty()) {
      return false;  // a trailing single ':'
    }
  }
  // "::" stands for at least one group of zeros.
  if (compressed ? head_size + tail_size > 14 : head_size != 16) return false;
  std::array<std::uint8_t, 16> bytes = {};
  for (std::size_t i = 0; i < head_size; ++i) bytes[i] = head[i];
  for (std::size_t i = 0; i < tail_size; ++i) bytes[16 - tail_size + i] = tail[i];
  for (std::size_t i = 0; i < 16; ++i) out[i] = bytes[i];
  return true;
}

std::optional<Address> ReadAddress(std::string_view text) {
  Address address;
  if (text.find(':') != std::string_view::npos) {
    address.v6 = true;
    if (!ReadIpv6(text, address.bytes.data())) return std::nullopt;
    return address;
  }
  if (!ReadIpv4(text, address.bytes.data() + 12)) return std::nullopt;
  return address;
}

bool Above(const Address& first, const Address& last) {
  for (std::size_t i = 0; i < 16; ++i) {
    if (first.bytes[i] != last.bytes[i]) return first.bytes[i] > last.bytes[i];
  }
  return false;
}

// Ones, then zeros only.
bool IsContiguousMask(const std::uint8_t* mask) {
  bool zeros = false;
  for (int i = 0; i < 4; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = ((mask[i] >> bit) & 1) != 0;
      if (one && zeros) return false;
      if (!one) zeros = true;
    }
  }
  return true;
}

std::optional<RefusalKind> ItemProblem(std::string_view item, AddressSide side) {
  if (item.empty()) return RefusalKind::kAddressListEmptyItem;
  if (WordOf(item)) {
    if (side == AddressSide::kLocal) return RefusalKind::kAddressListRemoteKeyword;
    return std::nullopt;
  }
  const std::size_t slash = item.find('/');
  if (slash != std::string_view::npos) {
    const std::optional<Address> address = ReadAddress(item.substr(0, slash));
    if (!address) return RefusalKind::kAddressListItemNotAddress;
    const std::string_view suffix = item.substr(slash + 1);
    if (!address->v6 && suffix.find('.') != std::string_view::npos) {
      std::uint8_t mask[4] = {};
      if (!ReadIpv4(suffix, mask)) return RefusalKind::kAddressListItemNotAddress;
      if (!IsContiguousMask(mask)) return RefusalKind::kAddressListMaskNotContiguous;
      return std::nullopt;
    }
    if (suffix.empty() || suffix.size() > 3) {
      for (const char digit : suffix) {
        if (!IsDigit(digit)) return RefusalKind::kAddressListItemNotAddress;
      }
      return suffix.empty() ? RefusalKind::kAddressListItemNotAddress
                            : RefusalKind::kAddressListPrefixOutOfRange;
    }
    const std::optional<unsigned> length = SmallDecimal(suffix, 999);
    if (!length) return RefusalKind::kAddressListItemNotAddress;
    if (*length > (address->v6 ? 128u : 32u)) return RefusalKind::kAddressListPrefixOutOfRange;
    return std::nullopt;
  }
  const std::size_t dash = item.find('-');
  if (dash != std::string_view::npos) {
    const std::optional<Address> first = ReadAddress(item.substr(0, dash));
    const std::optional<Address> last = ReadAddress(item.substr(dash + 1));
    if (!first || !last) return RefusalKind::kAddressListItemNotAddress;
    if (first->v6 != last->v6) return RefusalKind::kAddressListRangeMixed;
    if (Above(*first, *last)) return RefusalKind::kAddressListRangeReversed;
    return std::nullopt;
  }
  if (!ReadAddress(item)) return RefusalKind::kAddressListItemNotAddress;
  return std::nullopt;
}

}  // namespace

std::optional<AddressListFault> AddressListProblem(std::string_view list, AddressSide side) {
  std::size_t from = 0;
  for (std::size_t position = 1;; ++position) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item = list.substr(from, comma - from);
    if (const std::optional<RefusalKind> kind = ItemProblem(item, side)) {
      return AddressListFault{*kind, std::string(item), position};
    }
    if (comma == std::string_view::npos) return std::nullopt;
    from = comma + 1;
  }
}

std::optional<AddressListItem> EveryAddressItem(std::string_view list) {
  std::size_t from = 0;
  for (std::size_t position = 1;; ++position) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item = list.substr(from, comma - from);
    const std::size_t slash = item.find('/');
    if (slash != std::string_view::npos && !ItemProblem(item, AddressSide::kRemote)) {
      const std::string_view suffix = item.substr(slash + 1);
      if (suffix == "0" || suffix == "0.0.0.0") return AddressListItem{std::string(item), position};
    }
    if (comma == std::string_view::npos) return std::nullopt;
    from = comma + 1;
  }
}

std::string AddressListAsWritten(std::string_view list) {
  return WithWordsAs(list, [](const AddressWord& word) { return word.netsh; });
}

std::string AddressListForApi(std::string_view list) {
  return WithWordsAs(list, [](const AddressWord& word) { return word.api; });
}

}  // namespace corvane
