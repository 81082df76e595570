#include "settings/code_checks.h"

#include "settings/code_words.h"
#include "settings/firewall_settings.h"
#include "settings/profile_list.h"
#include "settings/quoted.h"
#include "settings/setting_codes.h"

namespace corvane {
namespace {

// A code is compared as written: a reference in it stays as it is.
std::string ReferenceHint(const std::string& code) {
  if (code.find('$') == std::string::npos) return {};
  return "; a code field is never expanded, so a $NAME$ there stays as written";
}

std::string WriteChoices(const StringList& settings, std::size_t field) {
  const CodeTable& table = *CodeTableOf(field, true);
  std::string choices = "write " + CodeList(table);
  if (field == kProfile) {
    choices += ", or a list of domain, private and public such as \"private,public\"";
  }
  return " (" + choices + ShiftHint(settings, field) + ReferenceHint(settings[field]) + ")";
}

std::string ProtocolProblem(const StringList& settings) {
  const std::string& code = settings[kProtocol];
  if (code.empty()) {
    const std::string why = IsProgramException(settings)
                                ? "Protocol is empty, but Port " + Quoted(settings[kPort]) +
                                      " is given; a program rule with ports needs a protocol"
                                : std::string("Protocol is empty; a port rule needs a protocol");
    return why + WriteChoices(settings, kProtocol);
  }
  if (IsDocumentedCode(*CodeTableOf(kProtocol, true), code)) return {};
  return NotACode(settings, kProtocol, *CodeTableOf(kProtocol, true)) +
         WriteChoices(settings, kProtocol);
}

std::string ProfileProblem(const StringList& settings) {
  const std::string& profile = settings[kProfile];
  if (IsDocumentedCode(*CodeTableOf(kProfile, true), profile)) return {};
  if (profile.empty()) return "Profile is empty" + WriteChoices(settings, kProfile);
  const std::string problem = ProfileWordListProblem(profile);
  if (problem.empty()) return {};
  return "Profile " + Quoted(profile) + " is not a profile code nor a profile list: it " + problem +
         WriteChoices(settings, kProfile);
}

std::string ScopeProblem(const StringList& settings) {
  if (!IsDocumentedCode(*CodeTableOf(kScope, true), settings[kScope])) {
    return NotACode(settings, kScope, *CodeTableOf(kScope, true)) + WriteChoices(settings, kScope);
  }
  if (ScopeOf(settings) != ScopeClause::kCustomWithoutAddresses) return {};
  return "Scope " + Quoted(settings[kScope]) +
         " is a custom scope, but Addresses is empty (write Scope 0 for any remote address or 1 "
         "for the local subnet, or give Addresses a list such as \"10.0.0.5,10.0.0.6\")";
}

// Addresses go with a custom scope alone: beside another they would be lost.
std::string AddressesProblem(const StringList& settings) {
  const ScopeClause scope = ScopeOf(settings);
  if (settings[kAddresses].empty() ||
      (scope != ScopeClause::kAll && scope != ScopeClause::kSubnet)) {
    return {};
  }
  return "Addresses " + Quoted(settings[kAddresses]) + " is given, but Scope " +
         Quoted(settings[kScope]) +
         " takes no address list (write Scope 2 for a custom scope, or leave Addresses empty)";
}

std::string CodeProblem(const StringList& settings, std::size_t field) {
  const CodeTable& table = *CodeTableOf(field, true);
  if (IsDocumentedCode(table, settings[field])) return {};
  if (settings[field].empty()) {
    return std::string(FieldName(field)) + " is empty" + WriteChoices(settings, field);
  }
  return NotACode(settings, field, table) + WriteChoices(settings, field);
}

}  // namespace

std::string AdvancedFieldProblem(const StringList& settings, std::size_t field) {
  switch (field) {
    case kAction:
    case kRuleKind: return CodeProblem(settings, field);
    case kProtocol: return FieldIsUsed(settings, kProtocol) ? ProtocolProblem(settings) : "";
    case kScope: return IsAdd(settings) ? ScopeProblem(settings) : "";
    case kAddresses: return IsAdd(settings) ? AddressesProblem(settings) : "";
    case kProfile: return IsAdd(settings) ? ProfileProblem(settings) : "";
    default: return {};
  }
}

std::string OptionWithoutInterfaceProblem(const StringList& settings, std::size_t field) {
  if (field < kInterface || field >= settings.size()) return {};
  const std::string& text = settings[field];
  if (text.find('=') == std::string::npos) return {};
  if (field == kInterface) {
    return "Interface " + Quoted(text) +
           " is written as an option; options go after field 9 and need Interface 1 there";
  }
  return "field " + std::to_string(field) + " " + Quoted(text) +
         " is an option, and options need Interface 1";
}

}  // namespace corvane
