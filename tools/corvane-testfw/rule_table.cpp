#include "rule_table.h"

#include <algorithm>

namespace corvane::testfw {
namespace {

constexpr const char* kHeadings[] = {"name",  "direction", "action",   "program", "protocol",
                                     "ports", "addresses", "profiles", "group",   "enabled"};
constexpr long kAllProfiles = 0x7FFFFFFF;

std::string Direction(long direction) {
  if (direction == 1) return "in";
  if (direction == 2) return "out";
  return std::to_string(direction);
}

std::string Action(long action) {
  if (action == 0) return "block";
  if (action == 1) return "allow";
  return std::to_string(action);
}

std::string Protocol(long protocol) {
  switch (protocol) {
    case 1: return "ICMPv4";
    case 6: return "TCP";
    case 17: return "UDP";
    case 58: return "ICMPv6";
    case 256: return "any";
    default: return std::to_string(protocol);
  }
}

std::string Profiles(long profiles) {
  if (profiles == kAllProfiles) return "all";
  std::string named;
  const auto add = [&](long bit, const char* name) {
    if ((profiles & bit) == 0) return;
    if (!named.empty()) named += ',';
    named += name;
    profiles &= ~bit;
  };
  add(1, "domain");
  add(2, "private");
  add(4, "public");
  if (profiles != 0) named += (named.empty() ? "" : ",") + std::to_string(profiles);
  return named.empty() ? "none" : named;
}

// "local:8443 remote:443", "icmp:8:*"; "-" when the rule names none.
std::string Ports(const test::FakeRule& rule) {
  std::string ports;
  const auto add = [&](const char* label, const std::string& value) {
    if (value.empty()) return;
    if (!ports.empty()) ports += ' ';
    ports += std::string(label) + value;
  };
  add("local:", rule.local_ports);
  add("remote:", rule.remote_ports);
  add("icmp:", rule.icmp_types_and_codes);
  return ports.empty() ? "-" : ports;
}

// The remote addresses, and the local ones when they are not every address.
std::string Addresses(const test::FakeRule& rule) {
  std::string addresses = "remote:" + rule.remote_addresses;
  if (rule.local_addresses != "*") addresses += " local:" + rule.local_addresses;
  return addresses;
}

// A control character shown as '?', so that a text never breaks a row.
std::string Shown(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  return text;
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : Shown(text); }

// Characters, not bytes, so that a name in any script lines up.
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void AddRow(std::string& table, const std::vector<std::string>& cells,
            const std::vector<std::size_t>& widths) {
  for (std::size_t at = 0; at < cells.size(); ++at) {
    table += cells[at];
    if (at + 1 < cells.size()) table += std::string(widths[at] - Width(cells[at]) + 2, ' ');
  }
  table += '\n';
}

}  // namespace

std::vector<std::string> RuleCells(const test::FakeRule& rule) {
  return {OrDash(rule.name),       Direction(rule.direction),
          Action(rule.action),     OrDash(rule.application_name),
          Protocol(rule.protocol), Ports(rule),
          Addresses(rule),         Profiles(rule.profiles),
          OrDash(rule.grouping),   rule.enabled ? "yes" : "no"};
}

std::string RuleTable(const std::vector<test::FakeRule>& rules) {
  std::vector<std::vector<std::string>> rows{{std::begin(kHeadings), std::end(kHeadings)}};
  for (const test::FakeRule& rule : rules) rows.push_back(RuleCells(rule));
  std::vector<std::size_t> widths(std::size(kHeadings), 0);
  for (const auto& row : rows) {
    for (std::size_t at = 0; at < row.size(); ++at)
      widths[at] = std::max(widths[at], Width(row[at]));
  }
  std::string table;
  for (const auto& row : rows) AddRow(table, row, widths);
  return table;
}

}  // namespace corvane::testfw
