#pragma once

#include <cstddef>
#include <optional>

#include "lists/string_list.h"
#include "settings/refusal.h"

// The advanced firewall's settings are Corvane's own, so there a code that is
// not a documented one is a mistake to refuse, never a default to take: a
// slip such as an unquoted port list would otherwise install another, often
// wider, rule. The old firewall context keeps its defaults, the original
// contract, but refuses an option that could only have been meant for the
// advanced firewall.
namespace corvane {

// Why the advanced firewall's settings may not use this field as given, or
// nothing when they may: a code field the commands use (Action, RuleKind,
// Protocol, Scope, Profile) holding no documented code (Profile may also be
// a list of profile words), a port rule or a program rule with ports without
// a Protocol, a custom Scope without Addresses, or Addresses beside a Scope
// that takes none. The refusal's words name the field, show its value and say
// what to write. Needs at least kRequiredFieldCount fields, Action and
// RuleKind already accepted for the other fields; an ICMP rule's Port and
// Protocol are the icmp option's to check.
std::optional<Refusal> AdvancedFieldProblem(const StringList& settings, std::size_t field);

// Why old-context settings may not hold this field from Interface on, or
// nothing: a field that holds "=" is an option, and options need Interface 1
// or 2; for one that only the firewall's API sets, which needs Interface 2,
// the refusal's note is its key ("group").
std::optional<Refusal> OptionWithoutInterfaceProblem(const StringList& settings, std::size_t field);

}  // namespace corvane
