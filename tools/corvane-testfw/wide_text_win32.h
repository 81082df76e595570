#pragma once

#include <string>
#include <string_view>

// UTF-8 and Windows' wide texts, both ways, for the tool's paths and
// registry values.
namespace corvane::testfw {

std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

}  // namespace corvane::testfw
