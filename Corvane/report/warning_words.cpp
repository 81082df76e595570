#include "report/warning_words.h"

#include <array>

#include "report/filled_tokens.h"
#include "settings/address_forms.h"
#include "settings/code_words.h"
#include "settings/firewall_settings.h"
#include "settings/option_keywords.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"
#include "settings/settings_warnings.h"

namespace corvane {
namespace {

using enum WarningKind;

constexpr std::array<WarningWording, kWarningKindCount> kWordings = {{
    {kUndocumentedCode, "{name} {value} is not {noun} code; taken as {taken} (write {codes})"},
    {kUnknownReference,
     "{name} {value} holds {qpart}, which names no variable handed over; it stays as written "
     "(hand that variable over, or check the name's spelling)"},
    {kRuleNameEmpty,
     "{name} is empty; the exception is added with an empty name (give it one, such as \"Acme "
     "Server\", for the firewall's list to show)"},
    {kRuleNameExpandsEmpty,
     "{name} {value} expands to an empty text; the exception is added with an empty name (give "
     "it one, such as \"Acme Server\", for the firewall's list to show)"},
    {kProgramNotFullPath,
     "{name} {value} is not a full path; taken as written, though the firewall matches a program "
     "by its full path (start it with X:\\, \\\\server\\, \\\\?\\ or %NAME%\\, e.g. "
     "$INSTALLDIR$\\app.exe with INSTALLDIR handed over)"},
    {kAddressItemNotAddress,
     "{name} {value} holds item {note}, {qpart}, which is no address, range or keyword; taken as "
     "written, though netsh may refuse the add{forms}"},
    {kAddressEveryAddress,
     "{name} {value} holds item {note}, {qpart}, whose /0 takes every address of its family; "
     "taken as written ({every})"},
    {kCustomScopeWithoutAddresses,
     "{name} {value} is a custom scope, but Addresses is empty; taken as any remote address, "
     "with no address clause (write Scope 0 for ALL, or give Addresses a list such as "
     "\"10.0.0.5,10.0.0.6\")"},
    {kRemotePortOnInbound,
     "{name} {value} on an inbound rule is the connecting client's port, which is usually "
     "random; taken as written (the port this rule opens goes in Port; for a rule that reaches "
     "a server's port, add dir=out)"},
    {kFieldIgnored,
     "{field} is ignored: fields after the tenth are options, read only with Interface 1 or 2 "
     "(write Interface 1 or 2 to use them; an empty field, such as a trailing comma, stays "
     "harmless)"},
}};

constexpr bool InKindOrder() {
  for (std::size_t i = 0; i < kWordings.size(); ++i) {
    if (static_cast<std::size_t>(kWordings[i].kind) != i) return false;
  }
  return true;
}
static_assert(InKindOrder(), "one wording per kind, in the kinds' order");

std::string Name(const SettingsWarning& warning) {
  if (warning.option) return "Option " + std::string(OptionKeyName(*warning.option));
  return std::string(FieldName(warning.field));
}

std::string FieldAndValue(const SettingsWarning& warning) {
  return "field " + std::to_string(warning.field) + " " + Quoted(warning.value);
}

constexpr WarningNaming kEngineNaming = {&Name, &FieldAndValue};

// The old firewall context's table: the advanced firewall refuses what
// these warnings take.
const CodeTable* TableOf(const SettingsWarning& warning) {
  return warning.option ? nullptr : CodeTableOf(warning.field, false);
}

std::string TokenText(std::string_view token, const SettingsWarning& warning,
                      const WarningNaming& naming) {
  if (token == "name") return naming.name(warning);
  if (token == "value") return Quoted(warning.value);
  if (token == "field") return naming.field(warning);
  if (token == "qpart") return Quoted(warning.part);
  if (token == "note") return warning.note;
  // What gives every address, in the settings' words and in the switches'.
  if (token == "every") {
    return warning.option ? "leave localip out if that is meant" : "write Scope 0 if that is meant";
  }
  if (token == "everyswitch") {
    return warning.option ? "leave /LOCALIP out if that is meant"
                          : "write /REMOTEIP any if that is meant";
  }
  if (token == "forms") return std::string(" (write ") + std::string(kAddressForms) + ")";
  const CodeTable* table = TableOf(warning);
  if (token == "noun") return table != nullptr ? CodeNoun(*table) : "a";
  if (token == "taken") return table != nullptr ? std::string(table->otherwise) : "?";
  if (token == "codes") {
    return (table != nullptr ? CodeList(*table) : std::string()) +
           ShiftHint(warning.shifted_from, warning.value);
  }
  std::string unknown = "{";
  unknown += token;
  unknown += '}';
  return unknown;
}

}  // namespace

std::span<const WarningWording> WarningWordings() { return kWordings; }

std::string WordedWarning(const SettingsWarning& warning, std::string_view text,
                          const WarningNaming& naming) {
  struct Context {
    const SettingsWarning& warning;
    const WarningNaming& naming;
  };
  const Context context{warning, naming};
  return FilledTokens(
      text,
      [](std::string_view token, const void* pointer) {
        const auto& record = *static_cast<const Context*>(pointer);
        return TokenText(token, record.warning, record.naming);
      },
      &context);
}

std::string WarningText(const SettingsWarning& warning) {
  return WordedWarning(warning, kWordings[static_cast<std::size_t>(warning.kind)].text,
                       kEngineNaming);
}

std::vector<std::string> SettingsWarnings(const StringList& settings, const CheckedFields& fields,
                                          const VariableIndex& variables) {
  std::vector<std::string> texts;
  for (const SettingsWarning& warning : FindSettingsWarnings(settings, fields, variables)) {
    texts.push_back(WarningText(warning));
  }
  return texts;
}

}  // namespace corvane
