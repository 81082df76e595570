#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "lists/text_encoding.h"

// How the fuzz targets choose their call's encoding: an input's first byte,
// which the target takes off before it reads the rest. Its lowest bit picks
// UTF-8 (1) or the ANSI code page (0); in a UTF-8 input, its next bit keeps
// the texts as they are (1), faults and all, or makes them well-formed first
// (0), so that mutations of UTF-8 texts reach past the check. The ANSI seeds
// start with 0x00, the UTF-8 ones with 0x01 or 0x03.
namespace corvane::fuzz {

struct Choice {
  TextEncoding encoding = TextEncoding::kAnsi;
  bool keep_faults = false;
};

inline Choice ChooseEncoding(std::uint8_t byte) {
  Choice choice;
  if ((byte & 1) != 0) choice.encoding = TextEncoding::kUtf8;
  choice.keep_faults = choice.encoding == TextEncoding::kUtf8 && (byte & 2) != 0;
  return choice;
}

// The text with the first byte of each UTF-8 fault made a '?', until none is
// left: well-formed, and as long as before.
inline std::string WellFormed(std::string text) {
  std::size_t from = 0;
  while (from < text.size()) {
    const std::optional<Utf8Fault> fault = FindInvalidUtf8(std::string_view(text).substr(from));
    if (!fault) break;
    text[from + fault->offset] = '?';
    from += fault->offset + 1;
  }
  return text;
}

}  // namespace corvane::fuzz
