#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text between double quotes, as the commands carry quoted values and
// refusals and the preview show them. Appended, not concatenated: GCC 12
// warns wrongly (-Wrestrict) on "\"" + text when optimising.
inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace corvane
