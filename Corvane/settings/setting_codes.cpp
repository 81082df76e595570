#include "settings/setting_codes.h"

#include <array>

#include "settings/firewall_settings.h"

namespace corvane {
namespace {

constexpr std::array<FieldCode, 2> kActionCodes = {{{"0", "add"}, {"1", "delete"}}};
constexpr std::array<FieldCode, 2> kRuleKindCodes = {
    {{"0", "program exception"}, {"1", "port exception"}}};
constexpr std::array<FieldCode, 3> kProtocolCodes = {{{"0", "TCP"}, {"1", "UDP"}, {"2", "ALL"}}};
constexpr std::array<FieldCode, 3> kAdvancedProtocolCodes = {
    {{"0", "TCP"}, {"1", "UDP"}, {"2", "TCP and UDP, a rule each"}}};
constexpr std::array<FieldCode, 3> kScopeCodes = {{{"0", "ALL"}, {"1", "SUBNET"}, {"2", "CUSTOM"}}};
constexpr std::array<FieldCode, 4> kProfileCodes = {
    {{"0", "CURRENT"}, {"1", "DOMAIN"}, {"2", "STANDARD"}, {"3", "ALL"}}};
// "0" stands for the profiles active when the call runs: no keyword of its
// own.
constexpr std::array<FieldCode, 4> kAdvancedProfileCodes = {
    {{"0", ""}, {"1", "domain"}, {"2", "private"}, {"3", "any"}}};
// No tenth field reads as an empty one.
constexpr std::array<FieldCode, 3> kInterfaceCodes = {
    {{"", "netsh firewall"}, {"0", "netsh firewall"}, {"1", "advanced firewall"}}};

constexpr CodeTable kActionTable = {"action", kActionCodes, "delete"};
constexpr CodeTable kRuleKindTable = {"rule kind", kRuleKindCodes, "port exception"};
constexpr CodeTable kProtocolTable = {"protocol", kProtocolCodes, "ALL"};
constexpr CodeTable kAdvancedProtocolTable = {"protocol", kAdvancedProtocolCodes,
                                              "TCP and UDP, a rule each"};
constexpr CodeTable kScopeTable = {"scope", kScopeCodes, "CUSTOM"};
constexpr CodeTable kProfileTable = {"profile", kProfileCodes, "ALL"};
constexpr CodeTable kAdvancedProfileTable = {"profile", kAdvancedProfileCodes, "any"};
constexpr CodeTable kInterfaceTable = {"interface", kInterfaceCodes, "netsh firewall"};

}  // namespace

const CodeTable* CodeTableOf(std::size_t field, bool advanced_firewall) {
  switch (field) {
    case kAction: return &kActionTable;
    case kRuleKind: return &kRuleKindTable;
    case kProtocol: return advanced_firewall ? &kAdvancedProtocolTable : &kProtocolTable;
    case kScope: return &kScopeTable;
    case kProfile: return advanced_firewall ? &kAdvancedProfileTable : &kProfileTable;
    case kInterface: return &kInterfaceTable;
    default: return nullptr;
  }
}

std::string_view CodeMeaning(const CodeTable& table, std::string_view code) {
  for (const FieldCode& documented : table.documented) {
    if (documented.code == code) return documented.meaning;
  }
  return table.otherwise;
}

bool IsDocumentedCode(const CodeTable& table, std::string_view code) {
  for (const FieldCode& documented : table.documented) {
    if (documented.code == code) return true;
  }
  return false;
}

}  // namespace corvane
