#include "field_checks.h"

#include "ansi_text.h"
#include "firewall_settings.h"

namespace corvane {
namespace {

std::string PortProblem(const std::string& port) {
  if (port.empty()) return "is empty; a port number from 1 to 65535 is needed";
  unsigned long value = 0;
  for (const char digit : port) {
    if (digit < '0' || digit > '9') return "\"" + port + "\" is not a decimal port number";
    value = value * 10 + static_cast<unsigned long>(digit - '0');
    if (value > 65535) break;
  }
  if (value < 1 || value > 65535) return "\"" + port + "\" is outside 1 to 65535";
  return {};
}

// A value that the command puts between double quotes must not be able to
// end them early.
std::string QuotedValueProblem(const std::string& value) {
  // Walk the value as the command will hold it, closing quote included, so a
  // lead byte that would swallow that quote shows up.
  const std::string quoted = value + '"';
  const char* bytes = quoted.c_str();
  std::size_t last = std::string::npos;
  for (std::size_t offset = 0; offset < value.size();) {
    const auto byte = static_cast<unsigned char>(bytes[offset]);
    if (byte == '"') return "holds a double quote, which would end its quotes";
    if (byte < 32) return "holds a control character";
    last = offset;
    offset = NextChar(bytes, offset);
    if (offset > value.size()) return "ends in an incomplete double-byte character";
  }
  if (last != std::string::npos && bytes[last] == '\\') {
    return "ends in a backslash, which would escape its closing quote";
  }
  return {};
}

bool IsAllInAnyCase(const std::string& name) {
  if (name.size() != 3) return false;
  return (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'l' && (name[2] | 0x20) == 'l';
}

// Names and address lists that the advanced firewall reads as "every rule"
// or "every address", or does not take at all.
std::string AdvancedFirewallProblem(std::size_t field, const std::string& value) {
  if (field == kRuleName && value.empty()) {
    return "is empty; the advanced firewall needs a name for every rule, deletes included";
  }
  if (field == kRuleName && IsAllInAnyCase(value)) {
    return "is \"" + value + "\", which the advanced firewall takes for every rule";
  }
  if (field == kAddresses && value.empty()) {
    return "expands to an empty text; the advanced firewall takes no empty address list";
  }
  return {};
}

}  // namespace

std::string ExpandedFieldProblem(std::size_t field, const std::string& value,
                                 bool advanced_firewall) {
  std::string problem = field == kPort ? PortProblem(value) : QuotedValueProblem(value);
  if (problem.empty() && advanced_firewall) problem = AdvancedFirewallProblem(field, value);
  return problem.empty() ? problem : std::string(RuleFieldName(field)) + " " + problem;
}

}  // namespace corvane
