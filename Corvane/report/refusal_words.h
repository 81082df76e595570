#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "report/call_host.h"
#include "settings/refusal.h"

// The words of every refusal, written once: the call's report, the preview
// and corvane-host all say a refusal as RefusalText gives it.
namespace corvane {

struct RefusalWording {
  RefusalKind kind;
  // The text, with the record's parts as {tokens}: {name} the field's name
  // (an option's "Option KEY (field N)"), {value} its value in quotes,
  // {field} "field N" and the field's text in quotes, {text} the value as it
  // is, {part} and {qpart} the part at fault as it is and in quotes, {note},
  // {key} the option's key, {choices} what a keyword option takes, {keys}
  // the known options, {noun} the code's kind with its article, {write}
  // what to write instead (with the hints that the value suggests), {forms}
  // the address forms to write, and the limits {required}, {maxlength} and
  // {maxwork}.
  std::string_view text;
  // The same for an NSIS call, where it says more than switches for fields;
  // empty where `text` serves both. It names no field nor code: {name} is
  // the switch, {field} the switch and its value.
  std::string_view nsis = {};
};

// One wording per kind, in the kinds' order.
std::span<const RefusalWording> RefusalWordings();

// The refusal in words, e.g. "Port \"80x\" is not a decimal port number".
std::string RefusalText(const Refusal& refusal);

// The same, worded for the host that made the call: for kNsis with its
// switches, "/PORT \"80x\" is not a decimal port number".
std::string RefusalText(const Refusal& refusal, CallHost host);

// The NSIS switch that gives a field (an option's, when `option` is set),
// "/REMOTEIP" for Scope and Addresses; "the call" for Action and RuleKind,
// which the call itself and its /PROGRAM or /PORT give.
std::string_view NsisSwitchWord(std::size_t field, const std::optional<OptionKey>& option);

}  // namespace corvane
