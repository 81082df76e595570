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
// spelled once. Compared byte for byte, as every code is. Pointers to
// literals, so that a comparison is the one a literal gets and no code is an
// object of its own in the image.
namespace action_code {
inline constexpr const char* kAdd = "0";
inline constexpr const char* kDelete = "1";
// Interface 2 alone: the firewall's API can ask, and turn groups on and off.
inline constexpr const char* kExists = "2";
inline constexpr const char* kEnableGroup = "3";
inline constexpr const char* kDisableGroup = "4";
}  // namespace action_code
namespace rule_kind_code {
inline constexpr const char* kProgram = "0";
inline constexpr const char* kPort = "1";
}  // namespace rule_kind_code
namespace protocol_code {
inline constexpr const char* kTcp = "0";
inline constexpr const char* kUdp = "1";
inline constexpr const char* kBoth = "2";
}  // namespace protocol_code
namespace scope_code {
inline constexpr const char* kAll = "0";
inline constexpr const char* kSubnet = "1";
inline constexpr const char* kCustom = "2";
}  // namespace scope_code
namespace profile_code {
inline constexpr const char* kCurrent = "0";  // the profiles active when the call runs
inline constexpr const char* kDomain = "1";
inline constexpr const char* kStandard = "2";  // private
inline constexpr const char* kAll = "3";
}  // namespace profile_code
namespace interface_code {
inline constexpr const char* kNone = "";  // no tenth field reads as an empty one
inline constexpr const char* kNetshFirewall = "0";
inline constexpr const char* kAdvancedFirewall = "1";
inline constexpr const char* kFirewallApi = "2";
}  // namespace interface_code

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
// Through the firewall's API, Action has codes of its own.
const CodeTable* CodeTableOf(std::size_t field, bool advanced_firewall, bool through_api = false);

// The code's meaning in the table: a documented code's own, else `otherwise`.
std::string_view CodeMeaning(const CodeTable& table, std::string_view code);

bool IsDocumentedCode(const CodeTable& table, std::string_view code);

}  // namespace corvane
