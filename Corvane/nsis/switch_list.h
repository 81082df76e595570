#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "nsis/nsis_item.h"
#include "report/call_mistake.h"

namespace corvane::nsis {

// The switches that take a value, in the order docs/nsis.md lists them.
enum class Switch {
  kName,
  kProgram,
  kPort,
  kProtocol,
  kRemoteIp,
  kProfile,
  kDir,
  kAction,
  kEnable,
  kEdge,
  kLocalIp,
  kInterfaceType,
  kIcmp,
  kService,
  kRemotePort,
  kDescription,
  kVia,    // api (Interface 2) or netsh (Interface 1, the default)
  kGroup,  // with /VIA api alone
};
inline constexpr std::size_t kSwitchCount = 18;

// "/NAME", as docs/nsis.md and the details write it.
std::string_view SwitchWord(Switch which);

// The switch that `word` names, in any ASCII case; none for /END, /QUIET
// or anything else.
std::optional<Switch> SwitchNamed(std::string_view word);

// What one call's arguments say, read from the top of the stack down:
// [/QUIET] then pairs of a switch and its value, up to /END.
struct SwitchList {
  // How many items the arguments take, /END included; 0 when no /END was
  // found, and then the stack is left as it is: nothing tells the call's
  // arguments from what the script pushed before.
  std::size_t item_count = 0;
  bool quiet = false;
  std::array<std::optional<NsisItem>, kSwitchCount> values;
  // The first mistake in the call's form, for the details; none when none.
  std::optional<CallMistake> mistake;

  const std::optional<NsisItem>& Value(Switch which) const {
    return values[static_cast<std::size_t>(which)];
  }
};

// The stack's item at a depth (0 is the top), or null below its bottom.
using StackItems = std::function<const NsisItem*(std::size_t depth)>;

// Reads the arguments. A value that is itself a switch word (/END, /QUIET or
// a switch) counts as missing, so that a forgotten value never swallows the
// next switch. Mistakes: an unknown switch, a switch twice, a missing value,
// /QUIET anywhere but first, and no /END, which comes before the others.
SwitchList ReadSwitchList(const StackItems& items);

}  // namespace corvane::nsis
