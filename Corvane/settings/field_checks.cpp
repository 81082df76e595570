#include "settings/field_checks.h"

#include <string_view>

#include "lists/ansi_text.h"
#include "lists/text_encoding.h"
#include "settings/address_forms.h"
#include "settings/ascii_case.h"
#include "settings/decimal.h"
#include "settings/firewall_settings.h"

namespace corvane {
namespace {

// What is wrong, and with which part of the value.
struct Fault {
  RefusalKind kind;
  std::string part;
  std::string note = {};
};

std::optional<Fault> PortProblem(const std::string& port) {
  if (port.empty()) return Fault{RefusalKind::kPortEmpty, {}};
  const DecimalReading reading = ReadDecimal(port, 65535);
  if (reading.stop == DecimalReading::Stop::kNotDigit) {
    return Fault{RefusalKind::kPortNotDecimal, {}};
  }
  if (reading.stop == DecimalReading::Stop::kPastMax || reading.value < 1) {
    return Fault{RefusalKind::kPortOutOfRange, {}};
  }
  return std::nullopt;
}

// The port's value, 0 when it is past 65535; `port` is digits.
unsigned long PortValue(std::string_view port) { return ReadDecimal(port, 65535).value; }

std::optional<RefusalKind> PortListItemProblem(std::string_view item) {
  if (item.empty()) return RefusalKind::kPortListEmptyItem;
  const std::size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    if (!IsDecimal(item)) return RefusalKind::kPortListItemNotDecimal;
    if (PortValue(item) == 0) return RefusalKind::kPortListItemOutOfRange;
    return std::nullopt;
  }
  const std::string_view low = item.substr(0, dash);
  const std::string_view high = item.substr(dash + 1);
  if (!IsDecimal(low) || !IsDecimal(high)) return RefusalKind::kPortListItemNotRange;
  if (PortValue(low) == 0 || PortValue(high) == 0) return RefusalKind::kPortListItemOutOfRange;
  if (PortValue(low) > PortValue(high)) return RefusalKind::kPortListRangeReversed;
  return std::nullopt;
}

// A list of ports and ranges as netsh's advanced context takes it.
std::optional<Fault> PortListProblem(const std::string& list, bool any_allowed) {
  if (list.empty()) return Fault{RefusalKind::kPortEmpty, {}};
  if (EqualsIgnoringAsciiCase(list, "any")) {
    if (any_allowed) return std::nullopt;
    return Fault{RefusalKind::kPortListAny, {}};
  }
  if (list.find(',') == std::string::npos && list.find('-') == std::string::npos) {
    return PortProblem(list);  // one port: worded as for the old context
  }
  if (list.find_first_of(" \t") != std::string::npos) {
    return Fault{RefusalKind::kPortListBlank, {}};
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string_view item = std::string_view(list).substr(from, comma - from);
    if (const std::optional<RefusalKind> kind = PortListItemProblem(item)) {
      return Fault{*kind, std::string(item)};
    }
    if (comma == std::string::npos) return std::nullopt;
    from = comma + 1;
  }
}

// A value that the command puts between double quotes must not be able to
// end them early.
std::optional<Fault> QuotedValueProblem(const std::string& value, TextEncoding encoding) {
  // Walk the value as the command will hold it, closing quote included, so a
  // lead byte that would swallow that quote shows up.
  const std::string quoted = value + '"';
  const char* bytes = quoted.c_str();
  std::size_t last = std::string::npos;
  for (std::size_t offset = 0; offset < value.size();) {
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    if (byte == '"') return Fault{RefusalKind::kHoldsDoubleQuote, {}};
    if (IsControlByte(bytes[offset])) return Fault{RefusalKind::kHoldsControlCharacter, {}};
    last = offset;
    offset = NextChar(encoding, bytes, offset);
    if (offset > value.size()) return Fault{RefusalKind::kEndsInBrokenCharacter, {}};
  }
  if (last != std::string::npos && bytes[last] == '\\') {
    return Fault{RefusalKind::kEndsInBackslash, {}};
  }
  return std::nullopt;
}

// The advanced firewall refuses a rule's name, description, service or
// address list that holds "|", so the add would fail when it runs. Stepped
// by character: in a double-byte code page 0x7C may be a trail byte.
std::optional<Fault> PipeProblem(const std::string& value, TextEncoding encoding) {
  for (std::size_t offset = 0; offset < value.size();
       offset = NextChar(encoding, value.c_str(), offset)) {
    if (value[offset] == '|') return Fault{RefusalKind::kHoldsPipe, {}};
  }
  return std::nullopt;
}

// An address list of the forms in settings/address_forms.h.
std::optional<Fault> AddressListFormProblem(const std::string& list, AddressSide side) {
  std::optional<AddressListFault> fault = AddressListProblem(list, side);
  if (!fault) return std::nullopt;
  return Fault{fault->kind, std::move(fault->item), std::to_string(fault->position)};
}

// The firewall reads a group that starts with "@" as an indirect string,
// @FILE,-ID: the string resource ID (1 to 65535) of FILE, which it loads.
// Anything else after "@" names no resource, and blanks alone no group.
std::optional<Fault> GroupProblem(const std::string& group) {
  if (!group.empty() && group.find_first_not_of(' ') == std::string::npos) {
    return Fault{RefusalKind::kGroupBlank, {}};
  }
  if (group.empty() || group[0] != '@') return std::nullopt;
  const Fault not_indirect = {RefusalKind::kGroupNotIndirect, {}};
  const std::size_t id = group.rfind(",-");
  if (id == std::string::npos || id < 2) return not_indirect;  // no FILE, or no ID
  const std::string_view digits = std::string_view(group).substr(id + 2);
  const DecimalReading reading = ReadDecimal(digits, 65535);
  if (!IsDecimal(digits) || reading.stop != DecimalReading::Stop::kEnd || reading.value == 0) {
    return not_indirect;
  }
  return std::nullopt;
}

// netsh reads name=all as every rule, and takes blanks around it as well.
bool IsNameAll(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t last = name.find_last_not_of(' ');
  return EqualsIgnoringAsciiCase(name.substr(first, last - first + 1), "all");
}

// Names and address lists that the advanced firewall reads as "every rule"
// or "every address", or does not take at all.
std::optional<Fault> AdvancedFirewallProblem(std::size_t field, const std::string& value,
                                             TextEncoding encoding) {
  if (field == kRuleName && value.empty()) return Fault{RefusalKind::kNameEmpty, {}};
  if (field == kRuleName && IsNameAll(value)) return Fault{RefusalKind::kNameAll, {}};
  if (field == kAddresses && value.empty()) return Fault{RefusalKind::kAddressListEmpty, {}};
  if (field != kRuleName && field != kAddresses) return std::nullopt;
  std::optional<Fault> fault = PipeProblem(value, encoding);
  if (!fault && field == kAddresses) fault = AddressListFormProblem(value, AddressSide::kRemote);
  return fault;
}

}  // namespace

std::optional<Refusal> ExpandedFieldProblem(std::size_t field, const std::string& value,
                                            bool advanced_firewall, TextEncoding encoding) {
  std::optional<Fault> fault = field != kPort      ? QuotedValueProblem(value, encoding)
                               : advanced_firewall ? PortListProblem(value, true)
                                                   : PortProblem(value);
  if (!fault && advanced_firewall) fault = AdvancedFirewallProblem(field, value, encoding);
  if (!fault) return std::nullopt;
  Refusal refusal = FieldRefusal(fault->kind, field, value, std::move(fault->part));
  refusal.note = std::move(fault->note);
  return refusal;
}

std::optional<Refusal> ExpandedOptionProblem(OptionKey key, std::size_t field,
                                             const std::string& value, TextEncoding encoding) {
  std::optional<Fault> fault;
  if (key == OptionKey::kRemotePort) {
    fault = PortListProblem(value, false);
  } else {
    fault = QuotedValueProblem(value, encoding);
    if (!fault && key == OptionKey::kLocalIp && value.empty()) {
      fault = Fault{RefusalKind::kAddressListEmpty, {}};
    }
    if (!fault) fault = PipeProblem(value, encoding);
    if (!fault && key == OptionKey::kLocalIp) {
      fault = AddressListFormProblem(value, AddressSide::kLocal);
    }
    if (!fault && key == OptionKey::kGroup) fault = GroupProblem(value);
    if (!fault && key == OptionKey::kService) {
      if (value.empty()) fault = Fault{RefusalKind::kServiceEmpty, {}};
      if (value == "*" || EqualsIgnoringAsciiCase(value, "any")) {
        fault = Fault{RefusalKind::kServiceEvery, {}};
      }
    }
  }
  if (!fault) return std::nullopt;
  Refusal refusal = FieldRefusal(fault->kind, field, value, std::move(fault->part));
  refusal.note = std::move(fault->note);
  refusal.option = key;
  return refusal;
}

}  // namespace corvane
