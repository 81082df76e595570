#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/refusal.h"

// The address lists the advanced firewall takes in remoteip= and localip=:
// items separated by commas, no blanks, each one of
//   an IPv4 address          10.0.0.5 (four decimal octets, no leading zeros)
//   an IPv6 address          fe80::1, ::ffff:10.0.0.5 (at most one "::")
//   either with a prefix     10.0.0.0/24 (0 to 32), fe80::/64 (0 to 128)
//   IPv4 with a subnet mask  10.0.0.0/255.255.255.0 (contiguous ones)
//   a range of two           10.0.0.1-10.0.0.9 (one family, ascending)
//   a word of netsh's        localsubnet, dns, dhcp, wins, defaultgateway,
//                            in any ASCII case (written in lower case);
//                            remote addresses only: the firewall's local
//                            addresses take no keywords
// Only ASCII bytes make an address, so the check needs no code page.
namespace corvane {

// What to write, as refusals and warnings say it.
inline constexpr std::string_view kAddressForms =
    "IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, ranges such as "
    "\"10.0.0.1-10.0.0.9\", or localsubnet, dns, dhcp, wins or defaultgateway, separated by "
    "commas without blanks";
// The same for local addresses, which take no keywords.
inline constexpr std::string_view kLocalAddressForms =
    "IPv4 or IPv6 addresses, each with an optional /PREFIX or, for IPv4, /MASK, or ranges such "
    "as \"10.0.0.1-10.0.0.9\", separated by commas without blanks; localsubnet, dns, dhcp, wins "
    "and defaultgateway are remote addresses only";

// Which end of a connection a list names.
enum class AddressSide { kRemote, kLocal };

struct AddressListFault {
  RefusalKind kind;      // one of the kAddressList... kinds
  std::string item;      // the item at fault, as written
  std::size_t position;  // the item's place in the list, counted from 1
};

// The first item that is none of the forms, or nothing when every item is
// one; on the local side a keyword is no form. An empty list is one empty
// item.
std::optional<AddressListFault> AddressListProblem(std::string_view list,
                                                   AddressSide side = AddressSide::kRemote);

struct AddressListItem {
  std::string item;      // as written
  std::size_t position;  // counted from 1
};

// The first item of a list of the forms that takes every address of its
// family, a /0 prefix (10.0.0.0/0, ::/0) or the IPv4 mask 0.0.0.0; nothing
// when none does.
std::optional<AddressListItem> EveryAddressItem(std::string_view list);

// The list as the command writes it: each word item in lower case, the rest
// as given.
std::string AddressListAsWritten(std::string_view list);

// The list as the firewall's API documents its words (LocalSubnet, DNS,
// DHCP, WINS, DefaultGateway), the rest as given.
std::string AddressListForApi(std::string_view list);

}  // namespace corvane
