#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The code fields' documented codes and what each means, and what the reader
// takes any other text for. The reader's keywords come from these tables, so
// what a warning says an unknown code is taken as is what the commands carry.
namespace corvane {

// The codes the reader, the checks and the commands branch on, one name each;
// the code tables (setting_table.cpp) are written with them, so a code is
// spelled once. Compared byte for byte, as every code is.
struct ActionCode {
  static constexpr std::string_view kAdd = "0";
  static constexpr std::string_view kDelete = "1";
};
struct RuleKindCode {
  static constexpr std::string_view kProgram = "0";
  static constexpr std::string_view kPort = "1";
};
struct ProtocolCode {
  static constexpr std::string_view kTcp = "0";
  static constexpr std::string_view kUdp = "1";
  static constexpr std::string_view kBoth = "2";
};
struct ScopeCode {
  static constexpr std::string_view kAll = "0";
  static constexpr std::string_view kSubnet = "1";
  static constexpr std::string_view kCustom = "2";
};
struct ProfileCode {
  static constexpr std::string_view kCurrent = "0";  // the profiles active when the call runs
  static constexpr std::string_view kDomain = "1";
  static constexpr std::string_view kStandard = "2";  // private
  static constexpr std::string_view kAll = "3";
};
struct InterfaceCode {
  static constexpr std::string_view kNone = "";  // no tenth field reads as an empty one
  static constexpr std::string_view kNetshFirewall = "0";
  static constexpr std::string_view kAdvancedFirewall = "1";
  static constexpr std::string_view kFirewallApi = "2";
};

struct FieldCode {
  std::string_view code;
  std::string_view meaning;
};

struct CodeTable {
  std::string_view noun;                  // "protocol": "... is not a protocol code"
  std::span<const FieldCode> documented;  // in the order docs/settings.md lists them
  std::string_view otherwise;             // the meaning of any other text
};

// The table of a code field (Action, RuleKind, Protocol, Scope, Profile,
// Interface) as the chosen interface reads it; null for other fields.
const CodeTable* CodeTableOf(std::size_t field, bool advanced_firewall);

// The code's meaning in the table: a documented code's own, else `otherwise`.
std::string_view CodeMeaning(const CodeTable& table, std::string_view code);

bool IsDocumentedCode(const CodeTable& table, std::string_view code);

}  // namespace corvane
