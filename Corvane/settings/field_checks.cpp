#include "settings/field_checks.h"

#include "ansi_text.h"
#include "settings/ascii_case.h"
#include "settings/firewall_settings.h"
#include "settings/quoted.h"
#include "text_encoding.h"

namespace corvane {
namespace {

std::string PortProblem(const std::string& port) {
  if (port.empty()) return "is empty; a port number from 1 to 65535 is needed";
  unsigned long value = 0;
  for (const char digit : port) {
    if (digit < '0' || digit > '9') return Quoted(port) + " is not a decimal port number";
    value = value * 10 + static_cast<unsigned long>(digit - '0');
    if (value > 65535) break;
  }
  if (value < 1 || value > 65535) return Quoted(port) + " is outside 1 to 65535";
  return {};
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}

// The port's value, 0 when it is past 65535; `port` is digits.
unsigned long PortValue(std::string_view port) {
  unsigned long value = 0;
  for (const char digit : port) {
    value = value * 10 + static_cast<unsigned long>(digit - '0');
    if (value > 65535) return 0;
  }
  return value;
}

std::string PortListItemProblem(std::string_view item) {
  const std::string quoted = Quoted(item);
  if (item.empty()) return "an empty item";
  const std::size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    if (!IsDigits(item)) return quoted + ", which is not a decimal port number";
    if (PortValue(item) == 0) return quoted + ", which is outside 1 to 65535";
    return {};
  }
  const std::string_view low = item.substr(0, dash);
  const std::string_view high = item.substr(dash + 1);
  if (!IsDigits(low) || !IsDigits(high)) {
    return quoted + ", which is not a decimal port number nor a range of two";
  }
  if (PortValue(low) == 0 || PortValue(high) == 0) return quoted + ", which is outside 1 to 65535";
  if (PortValue(low) > PortValue(high))
    return quoted + ", a range whose first port is above its last";
  return {};
}

// A list of ports and ranges as netsh's advanced context takes it.
std::string PortListProblem(const std::string& list, bool any_allowed) {
  if (list.empty()) return "is empty; a port number from 1 to 65535 is needed";
  if (EqualsIgnoringAsciiCase(list, "any")) {
    return any_allowed ? std::string() : "is " + Quoted(list) + "; it takes ports and ranges only";
  }
  if (list.find(',') == std::string::npos && list.find('-') == std::string::npos) {
    return PortProblem(list);  // one port: worded as for the old context
  }
  if (list.find_first_of(" \t") != std::string::npos) {
    return Quoted(list) + " holds a blank; a port list takes none";
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = list.find(',', from);
    const std::string problem =
        PortListItemProblem(std::string_view(list).substr(from, comma - from));
    if (!problem.empty()) return Quoted(list) + " is not a port list: it holds " + problem;
    if (comma == std::string::npos) return {};
    from = comma + 1;
  }
}

// A value that the command puts between double quotes must not be able to
// end them early.
std::string QuotedValueProblem(const std::string& value, TextEncoding encoding) {
  // Walk the value as the command will hold it, closing quote included, so a
  // lead byte that would swallow that quote shows up.
  const std::string quoted = value + '"';
  const char* bytes = quoted.c_str();
  std::size_t last = std::string::npos;
  for (std::size_t offset = 0; offset < value.size();) {
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    if (byte == '"') return "holds a double quote, which would end its quotes";
    if (IsControlByte(bytes[offset])) return "holds a control character";
    last = offset;
    offset = NextChar(encoding, bytes, offset);
    if (offset > value.size()) return "ends in an incomplete double-byte character";
  }
  if (last != std::string::npos && bytes[last] == '\\') {
    return "ends in a backslash, which would escape its closing quote";
  }
  return {};
}

// The advanced firewall refuses a rule's name, description, service or
// address list that holds "|", so the add would fail when it runs.
std::string PipeProblem(const std::string& value) {
  if (value.find('|') == std::string::npos) return {};
  return "holds \"|\", which the firewall does not take";
}

// Names and address lists that the advanced firewall reads as "every rule"
// or "every address", or does not take at all.
std::string AdvancedFirewallProblem(std::size_t field, const std::string& value) {
  if (field == kRuleName && value.empty()) {
    return "is empty; the advanced firewall needs a name for every command, deletes included";
  }
  if (field == kRuleName && EqualsIgnoringAsciiCase(value, "all")) {
    return "is " + Quoted(value) + ", which the advanced firewall takes for every rule";
  }
  if (field == kAddresses && value.empty()) {
    return "expands to an empty text; the advanced firewall takes no empty address list";
  }
  if (field == kRuleName || field == kAddresses) return PipeProblem(value);
  return {};
}

}  // namespace

std::string ExpandedFieldProblem(std::size_t field, const std::string& value,
                                 bool advanced_firewall, TextEncoding encoding) {
  std::string problem = field != kPort      ? QuotedValueProblem(value, encoding)
                        : advanced_firewall ? PortListProblem(value, true)
                                            : PortProblem(value);
  if (problem.empty() && advanced_firewall) problem = AdvancedFirewallProblem(field, value);
  return problem.empty() ? problem : std::string(FieldName(field)) + " " + problem;
}

std::string ExpandedOptionProblem(OptionKey key, const std::string& value, TextEncoding encoding) {
  if (key == OptionKey::kRemotePort) return PortListProblem(value, false);
  std::string problem = QuotedValueProblem(value, encoding);
  if (problem.empty() && key == OptionKey::kLocalIp && value.empty()) {
    problem = "expands to an empty text; the advanced firewall takes no empty address list";
  }
  if (problem.empty()) problem = PipeProblem(value);
  if (!problem.empty() || key != OptionKey::kService) return problem;
  if (value.empty()) return "is empty; a service rule needs the service's short name";
  if (value == "*" || EqualsIgnoringAsciiCase(value, "any")) {
    return "is " + Quoted(value) + ", which netsh takes for every service";
  }
  return {};
}

std::string OptionLabel(OptionKey key, std::size_t field) {
  return "Option " + std::string(OptionKeyName(key)) + " (field " + std::to_string(field) + ")";
}

}  // namespace corvane
