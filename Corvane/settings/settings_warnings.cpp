#include "settings/settings_warnings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "settings/code_words.h"
#include "settings/firewall_settings.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"

namespace corvane {
namespace {

bool IsAsciiLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool IsNameByte(char byte) {
  return IsAsciiLetter(byte) || (byte >= '0' && byte <= '9') || byte == '_';
}

char Upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte; }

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
    for (char& byte : upper) byte = Upper(byte);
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
bool WarnOfUnknownReference(std::string_view label, const std::string& value,
                            const HandedOverNames& names, std::vector<std::string>& warnings) {
  const std::optional<std::string_view> reference = UnknownReference(value, names);
  if (!reference) return false;
  warnings.push_back(std::string(label) + " " + Quoted(value) + " holds " + Quoted(*reference) +
                     ", which names no variable handed over; it stays as written (hand that "
                     "variable over, or check the name's spelling)");
  return true;
}

// X:\, \\server\ (\\?\ among them) or %NAME%\.
bool IsFullPath(std::string_view path) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (path.rfind("\\\\", 0) == 0) {
    const std::size_t end = path.find('\\', 2);
    return end != std::string_view::npos && end > 2;
  }
  if (path.rfind('%', 0) == 0) {
    const std::size_t end = path.find('%', 1);
    return end != std::string_view::npos && end > 1 && end + 1 < path.size() &&
           path[end + 1] == '\\';
  }
  return false;
}

void WarnOfCode(const StringList& settings, std::size_t field, bool advanced,
                std::vector<std::string>& warnings) {
  if (field >= settings.size() || !FieldIsUsed(settings, field)) return;
  const CodeTable& table = *CodeTableOf(field, advanced);
  const std::string& code = settings[field];
  if (IsDocumentedCode(table, code)) return;
  warnings.push_back(NotACode(settings, field, table) + "; taken as " +
                     std::string(table.otherwise) + " (write " + CodeList(table) +
                     ShiftHint(ShiftedFrom(settings, field), code) + ")");
}

void WarnOfField(const StringList& settings, const CheckedFields& fields, std::size_t field,
                 const HandedOverNames& names, std::vector<std::string>& warnings) {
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
      FieldIsExpanded(field) && WarnOfUnknownReference(FieldName(field), value, names, warnings);

  if (field == kRuleName && !advanced && value.empty()) {
    const std::string& given = settings[kRuleName];
    warnings.push_back(std::string("RuleName ") +
                       (given.empty() ? "is empty" : Quoted(given) + " expands to an empty text") +
                       "; the exception is added with an empty name (give it one, such as "
                       "\"Acme Server\", for the firewall's list to show)");
  }
  // A path that starts with a reference left as written is that warning's
  // case; once the variable is handed over it is a full path.
  if (field == kProgramPath && !unknown_reference && !IsFullPath(value)) {
    warnings.push_back("ProgramPath " + Quoted(value) +
                       " is not a full path; taken as written, though the firewall matches a "
                       "program by its full path (start it with X:\\, \\\\server\\, \\\\?\\ or "
                       "%NAME%\\, e.g. $INSTALLDIR$\\app.exe with INSTALLDIR handed over)");
  }
  if (field == kScope && !advanced && ScopeOf(settings) == ScopeClause::kCustomWithoutAddresses) {
    warnings.push_back("Scope " + Quoted(settings[kScope]) +
                       " is a custom scope, but Addresses is empty; taken as any remote "
                       "address, with no address clause (write Scope 0 for ALL, or give "
                       "Addresses a list such as \"10.0.0.5,10.0.0.6\")");
  }
}

void WarnOfOptions(const StringList& settings, const CheckedFields& fields,
                   const HandedOverNames& names, std::vector<std::string>& warnings) {
  for (const OptionKey key : {OptionKey::kDescription, OptionKey::kService, OptionKey::kRemotePort,
                              OptionKey::kLocalIp, OptionKey::kGroup}) {
    WarnOfUnknownReference("Option " + std::string(OptionKeyName(key)), fields.Option(key), names,
                           warnings);
  }
  const std::string& remote_ports = fields.Option(OptionKey::kRemotePort);
  if (IsAdd(settings) && !fields.outbound && !remote_ports.empty()) {
    warnings.push_back("Option remoteport " + Quoted(remote_ports) +
                       " on an inbound rule is the connecting client's port, which is usually "
                       "random; taken as written (the port this rule opens goes in Port; for a "
                       "rule that reaches a server's port, add dir=out)");
  }
}

}  // namespace

std::vector<std::string> SettingsWarnings(const StringList& settings, const CheckedFields& fields,
                                          const VariableIndex& variables) {
  std::vector<std::string> warnings;
  const HandedOverNames names(variables);
  for (std::size_t field = 0; field < kKnownFieldCount && field < settings.size(); ++field) {
    WarnOfField(settings, fields, field, names, warnings);
  }
  if (UsesAdvancedFirewall(settings)) {
    WarnOfOptions(settings, fields, names, warnings);
    return warnings;
  }
  for (std::size_t field = kKnownFieldCount; field < settings.size(); ++field) {
    if (settings[field].empty()) continue;
    warnings.push_back("field " + std::to_string(field) + " " + Quoted(settings[field]) +
                       " is ignored: fields after the tenth are options, read only with "
                       "Interface 1 (write Interface 1 to use them; an empty field, such as a "
                       "trailing comma, stays harmless)");
  }
  return warnings;
}

}  // namespace corvane
