#pragma once

#include <span>
#include <string_view>

#include "call_reason.h"

// The reasons' words, written once: the report's "reason:" line, the NSIS
// plug-in's Corvane::Why and the documents' table all say a reason as this
// table does. A word, once released, never changes: scripts compare it.
namespace corvane {

struct ReasonWording {
  CallReason reason;
  std::string_view word;  // "service-stopped"
};

// One row per reason, in the reasons' order.
std::span<const ReasonWording> ReasonWordings();

// The reason's word; "internal" for a value no row has.
std::string_view ReasonWord(CallReason reason);

}  // namespace corvane
