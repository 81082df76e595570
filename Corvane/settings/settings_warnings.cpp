#include "settings/settings_warnings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "settings/address_forms.h"
#include "settings/ascii_case.h"
#include "settings/code_words.h"
#include "settings/decimal.h"
#include "settings/firewall_settings.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"

namespace corvane {
namespace {

using Warnings = std::vector<SettingsWarning>;

bool IsNameByte(char byte) { return IsAsciiLetter(byte) || IsAsciiDigit(byte) || byte == '_'; }

// The handed-over names, upper-cased and sorted, to look references up in.
class HandedOverNames {
 public:
  explicit HandedOverNames(const VariableIndex& variables) {
    names_.reserve(variables.PairCount());
    for (std::size_t pair = 0; pair < variables.PairCount(); ++pair) {
      names_.push_back(variables.UpperName(pair));
    }
    std::sort(names_.begin(), names_.end());
  }

  bool Contains(std::string_view name) const {
    std::string upper(name);
    for (char& byte : upper) byte = AsciiUpper(byte);
    return std::binary_search(names_.begin(), names_.end(), upper);
  }

 private:
  std::vector<std::string> names_;
};

// The first $NAME$ in the text whose NAME is letters, digits and '_' and was
// not handed over: expansion left it as written.
std::optional<std::string_view> UnknownReference(std::string_view text,
                                                 const HandedOverNames& names) {
  std::size_t open = text.find('$');
  while (open != std::string_view::npos) {
    const std::size_t close = text.find('$', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (!name.empty() && std::all_of(name.begin(), name.end(), IsNameByte) &&
        !names.Contains(name)) {
      return text.substr(open, close - open + 1);
    }
    open = close;  // the closing sign may open the next reference
  }
  return std::nullopt;
}

// Whether it warned.
bool WarnOfUnknownReference(std::size_t field, std::optional<OptionKey> option,
                            const std::string& value, const HandedOverNames& names,
                            Warnings& warnings) {
  const std::optional<std::string_view> reference = UnknownReference(value, names);
  if (!reference) return false;
  AddWarning(warnings, WarningKind::kUnknownReference, field, value, *reference).option = option;
  return true;
}

// X:\, \\server\ (\\?\ among them) or %NAME%\. The server's name is stepped
// by character: a double-byte character's trail byte is no backslash.
bool IsFullPath(const std::string& path, TextEncoding encoding) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (path.rfind("\\\\", 0) == 0) {
    for (std::size_t at = 2; at < path.size(); at = NextChar(encoding, path.c_str(), at)) {
      if (path[at] == '\\') return at > 2;
    }
    return false;
  }
  if (path.rfind('%', 0) == 0) {
    const std::size_t end = path.find('%', 1);
    return end != std::string_view::npos && end > 1 && end + 1 < path.size() &&
           path[end + 1] == '\\';
  }
  return false;
}

// A /0 item opens the rule to every address of its family, as no list at
// all would: more likely a slip than meant.
void WarnOfEveryAddress(std::size_t field, std::optional<OptionKey> option,
                        const std::string& value, Warnings& warnings) {
  const std::optional<AddressListItem> every = EveryAddressItem(value);
  if (!every) return;
  SettingsWarning& warning =
      AddWarning(warnings, WarningKind::kAddressEveryAddress, field, value, every->item);
  warning.option = option;
  warning.note = std::to_string(every->position);
}

void WarnOfCode(const StringList& settings, std::size_t field, bool advanced, Warnings& warnings) {
  if (field >= settings.size() || !FieldIsUsed(settings, field)) return;
  const CodeTable& table = *CodeTableOf(field, advanced);
  const std::string& code = settings[field];
  if (IsDocumentedCode(table, code)) return;
  AddWarning(warnings, WarningKind::kUndocumentedCode, field, code).shifted_from =
      ShiftedFrom(settings, field);
}

void WarnOfField(const StringList& settings, const CheckedFields& fields, std::size_t field,
                 const HandedOverNames& names, TextEncoding encoding, Warnings& warnings) {
  const bool advanced = UsesAdvancedFirewall(settings);
  // An ICMP rule's protocol comes from icmp, and it must leave both empty.
  if ((field == kPort || field == kProtocol) && !fields.Option(OptionKey::kIcmp).empty()) return;
  // The advanced firewall refuses what the old context takes as a default.
  if (!advanced && CodeTableOf(field, advanced) != nullptr) {
    WarnOfCode(settings, field, advanced, warnings);
  }
  if (!FieldIsUsed(settings, field)) return;
  const std::string& value = fields.value[field];
  const bool unknown_reference =
      FieldIsExpanded(field) && WarnOfUnknownReference(field, std::nullopt, value, names, warnings);

  if (field == kRuleName && !advanced && value.empty()) {
    const std::string& given = settings[kRuleName];
    AddWarning(warnings,
               given.empty() ? WarningKind::kRuleNameEmpty : WarningKind::kRuleNameExpandsEmpty,
               kRuleName, given);
  }
  // A path that starts with a reference left as written is that warning's
  // case; once the variable is handed over it is a full path.
  if (field == kProgramPath && !unknown_reference && !IsFullPath(value, encoding)) {
    AddWarning(warnings, WarningKind::kProgramNotFullPath, kProgramPath, value);
  }
  // The advanced firewall refuses these; the old context passes them on.
  if (field == kAddresses && !advanced && !value.empty() && !unknown_reference) {
    if (const std::optional<AddressListFault> fault = AddressListProblem(value)) {
      AddWarning(warnings, WarningKind::kAddressItemNotAddress, kAddresses, value, fault->item)
          .note = std::to_string(fault->position);
    }
  }
  if (field == kAddresses && !value.empty() && !unknown_reference) {
    WarnOfEveryAddress(kAddresses, std::nullopt, value, warnings);
  }
  if (field == kScope && !advanced && ScopeOf(settings) == ScopeClause::kCustomWithoutAddresses) {
    AddWarning(warnings, WarningKind::kCustomScopeWithoutAddresses, kScope, settings[kScope]);
  }
}

void WarnOfOptions(const StringList& settings, const CheckedFields& fields,
                   const HandedOverNames& names, Warnings& warnings) {
  for (const OptionKey key : {OptionKey::kDescription, OptionKey::kService, OptionKey::kRemotePort,
                              OptionKey::kLocalIp, OptionKey::kGroup}) {
    WarnOfUnknownReference(kKnownFieldCount, key, fields.Option(key), names, warnings);
  }
  const std::string& local_addresses = fields.Option(OptionKey::kLocalIp);
  if (IsAdd(settings) && !local_addresses.empty()) {
    WarnOfEveryAddress(kKnownFieldCount, OptionKey::kLocalIp, local_addresses, warnings);
  }
  const std::string& remote_ports = fields.Option(OptionKey::kRemotePort);
  if (IsAdd(settings) && !fields.outbound && !remote_ports.empty()) {
    AddWarning(warnings, WarningKind::kRemotePortOnInbound, kKnownFieldCount, remote_ports).option =
        OptionKey::kRemotePort;
  }
}

}  // namespace

std::vector<SettingsWarning> FindSettingsWarnings(const StringList& settings,
                                                  const CheckedFields& fields,
                                                  const VariableIndex& variables) {
  Warnings warnings;
  const HandedOverNames names(variables);
  for (std::size_t field = 0; field < kKnownFieldCount && field < settings.size(); ++field) {
    WarnOfField(settings, fields, field, names, variables.Encoding(), warnings);
  }
  if (UsesAdvancedFirewall(settings)) {
    WarnOfOptions(settings, fields, names, warnings);
    return warnings;
  }
  for (std::size_t field = kKnownFieldCount; field < settings.size(); ++field) {
    if (settings[field].empty()) continue;
    AddWarning(warnings, WarningKind::kFieldIgnored, field, settings[field]);
  }
  return warnings;
}

}  // namespace corvane
