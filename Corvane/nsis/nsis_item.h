#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::nsis {

// A unit of an installer's string that the call's encoding cannot carry: an
// unpaired surrogate in a Unicode installer, where UTF-8 has no form for it.
struct UnitFault {
  std::size_t position = 0;  // in the string's UTF-16 units, counted from 0
  std::uint32_t unit = 0;
};

// One string from the installer's stack, in the call's encoding (UTF-8 for a
// Unicode installer, the ANSI code page for an ANSI one). When a unit could
// not be carried, `fault` names the first such one and `text` holds U+FFFD
// in its place, for showing alone.
struct NsisItem {
  std::string text;
  std::optional<UnitFault> fault;
};

// A UTF-16 string as UTF-8, with the first unpaired surrogate as the fault.
NsisItem ItemFromUtf16(std::u16string_view text);

}  // namespace corvane::nsis
