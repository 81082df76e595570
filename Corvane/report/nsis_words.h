#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "report/call_mistake.h"
#include "report/refusal_words.h"
#include "report/warning_words.h"
#include "settings/option_key.h"
#include "settings/refusal.h"

// An NSIS call's refusals and warnings, worded with the switches its author wrote: never
// a field, a code or the engine's variables. Kept apart from the engine's
// words, so that the engine's DLL carries none of them.
namespace corvane {

// The wordings that differ from the engine's, in the kinds' order; every
// other kind is worded as the engine words it, with the switch for {name}.
std::span<const RefusalWording> NsisRefusalWordings();

// The refusal in an NSIS call's words, e.g. "/ICMP \"v4:8\": an ICMP rule
// has no ports, so /PORT must be absent".
std::string NsisRefusalText(const Refusal& refusal);

// Every warning's wording for an NSIS call, in the kinds' order.
std::span<const WarningWording> NsisWarningWordings();

// The warning in an NSIS call's words.
std::string NsisWarningText(const SettingsWarning& warning);

// A value's text for a details line: in double quotes, each control byte
// (below 32, and 127) shown as '?', so a line never breaks.
std::string ShownValue(std::string_view text);

// A mistake in an NSIS call's switches in words, e.g. "/DIR \"sideways\" is
// not in or out": values in quotes with control bytes shown as '?'.
std::string CallMistakeText(const CallMistake& mistake);

// The NSIS switch that gives a field (an option's, when `option` is set),
// "/REMOTEIP" for Scope and Addresses; "the call" for Action and RuleKind,
// which the call itself and its /PROGRAM or /PORT give.
std::string_view NsisSwitchWord(std::size_t field, const std::optional<OptionKey>& option);

}  // namespace corvane
