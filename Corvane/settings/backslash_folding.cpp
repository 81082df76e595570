#include "settings/backslash_folding.h"

#include "lists/text_encoding.h"

namespace corvane {

std::string FoldBackslashes(const std::string& text, TextEncoding encoding) {
  const char* bytes = text.c_str();
  std::string out;
  out.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    if (bytes[offset] == '\\' && bytes[offset + 1] == '\\') {
      out += '\\';
      offset += 2;
      continue;
    }
    const std::size_t next = NextChar(encoding, bytes, offset);
    out.append(bytes + offset, next - offset);
    offset = next;
  }
  return out;
}

std::string FoldProgramPath(const std::string& path, TextEncoding encoding) {
  const std::size_t leading = path.find_first_not_of('\\');
  const std::size_t run = leading == std::string::npos ? path.size() : leading;
  if (run < 2) return FoldBackslashes(path, encoding);
  return "\\\\" + FoldBackslashes(path.substr(run), encoding);
}

}  // namespace corvane
