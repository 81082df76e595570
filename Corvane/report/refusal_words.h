#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/refusal.h"

// The words of every refusal, written once: the call's report, the preview
// and corvane-host all say a refusal as RefusalText gives it. An NSIS call's
// refusals have words of their own where the engine's speak of fields
// (report/nsis_words.h).
namespace corvane {

struct RefusalWording {
  RefusalKind kind;
  // The text, with the record's parts as {tokens}: {name} the field's name
  // (an option's "Option KEY (field N)"), {value} its value in quotes,
  // {field} "field N" and the field's text in quotes, {text} the value as it
  // is, {part} and {qpart} the part at fault as it is and in quotes, {note},
  // {utf8} a UTF-8 fault's kind, {key} the option's key, {choices} what a keyword option takes,
  // {keys} the known options, {noun} the code's kind with its article, {write} what to write
  // instead (with the hints that the value suggests), {forms} the address forms to write, and the
  // limits {required}, {maxlength} and {maxwork}.
  std::string_view text;
};

// One wording per kind, in the kinds' order.
std::span<const RefusalWording> RefusalWordings();

// The refusal in words, e.g. "Port \"80x\" is not a decimal port number".
std::string RefusalText(const Refusal& refusal);

// A UTF-8 fault's kind in words, "an overlong form", "byte 0xF5, which
// UTF-8 never uses", as kNotUtf8's refusals say it.
std::string Utf8FaultText(const Utf8Fault& fault);

// What a host calls {name} and {field}: the engine's "Port" and
// "field 10 \"icmp=v4:8\"", the NSIS plug-in's "/PORT" and "/ICMP \"v4:8\"".
struct RefusalNaming {
  std::string (*name)(const Refusal&);
  std::string (*field)(const Refusal&);
};

// `text`, a wording of the refusal's kind, with its tokens filled in.
std::string WordedRefusal(const Refusal& refusal, std::string_view text,
                          const RefusalNaming& naming);

}  // namespace corvane
