#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "string_list.h"

// The advanced firewall's options: with Interface "1", each field after the
// tenth is empty (ignored) or KEY=VALUE, the key being the text before the
// first "=" and matched in ASCII letters without regard to case; nothing is
// trimmed. So "dir=out", "DIR=Out" and "description=Acme sync" are options,
// "dir = out" is not. A field that is no option, or a key given twice,
// refuses the settings.
//   dir          in (the default) or out, in any letter case; every command
//   description  expanded; each add carries description="TEXT" unless empty
//   service      expanded; each add carries service="NAME"
//   remoteport   expanded; port exceptions; each add carries remoteport=LIST
// A delete carries dir alone: it removes the rule whatever its service.
namespace corvane {

enum class OptionKey { kDir, kDescription, kService, kRemotePort };

inline constexpr std::size_t kOptionKeyCount = 4;

// "dir", "description", "service" or "remoteport".
std::string_view OptionKeyName(OptionKey key);

// An option as the settings give it, its value not yet expanded.
struct GivenOption {
  std::size_t field = 0;
  std::string value;
};

struct AdvancedOptions {
  bool outbound = false;
  // The options that are expanded, by key; nothing for those not given.
  std::optional<GivenOption> given[kOptionKeyCount];

  const std::optional<GivenOption>& operator[](OptionKey key) const {
    return given[static_cast<std::size_t>(key)];
  }
};

// Reads the options from the fields after the tenth. The first field's
// problem, in field order, or empty when every field is empty or an option.
std::string ReadAdvancedOptions(const StringList& settings, AdvancedOptions& options);

}  // namespace corvane
