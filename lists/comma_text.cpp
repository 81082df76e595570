#include "comma_text.h"

#include "ansi_text.h"

namespace corvane {
namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

std::size_t SkipBlanks(const char* text, std::size_t offset) {
  while (IsBlank(text[offset])) offset = NextCharOffset(text, offset);
  return offset;
}

// Reads the quoted item that opens at `offset`; returns the offset after it.
std::size_t ReadQuotedItem(const char* text, std::size_t offset, std::string& item) {
  ++offset;  // the opening quote
  while (text[offset] != '\0') {
    if (text[offset] == kQuote) {
      if (text[offset + 1] != kQuote) return offset + 1;  // the closing quote
      item += kQuote;
      offset += 2;
      continue;
    }
    const std::size_t next = NextCharOffset(text, offset);
    item.append(text + offset, next - offset);
    offset = next;
  }
  return offset;  // never closed: the item took the rest of the text
}

std::size_t ReadBareItem(const char* text, std::size_t offset, std::string& item) {
  const std::size_t start = offset;
  while (text[offset] != '\0' && !IsBlank(text[offset]) && text[offset] != kDelimiter) {
    offset = NextCharOffset(text, offset);
  }
  item.assign(text + start, offset - start);
  return offset;
}

bool NeedsQuotes(const std::string& entry) {
  const char* text = entry.c_str();
  for (std::size_t offset = 0; text[offset] != '\0'; offset = NextCharOffset(text, offset)) {
    const char byte = text[offset];
    if (IsBlank(byte) || byte == kDelimiter || byte == kQuote) return true;
  }
  return false;
}

void AppendQuoted(const std::string& entry, std::string& out) {
  out += kQuote;
  const char* text = entry.c_str();
  for (std::size_t offset = 0; offset < entry.size();) {
    const std::size_t next = NextCharOffset(text, offset);
    if (text[offset] == kQuote) out += kQuote;
    out.append(text + offset, next - offset);
    offset = next;
  }
  out += kQuote;
}

}  // namespace

StringList ReadCommaText(const char* text) {
  StringList list;
  if (text == nullptr) return list;
  std::size_t offset = SkipBlanks(text, 0);
  while (text[offset] != '\0') {
    std::string item;
    offset = text[offset] == kQuote ? ReadQuotedItem(text, offset, item)
                                    : ReadBareItem(text, offset, item);
    list.push_back(std::move(item));
    offset = SkipBlanks(text, offset);
    if (text[offset] == kDelimiter) {
      if (text[offset + 1] == '\0') list.emplace_back();
      offset = SkipBlanks(text, offset + 1);
    }
  }
  return list;
}

std::string WriteCommaText(const StringList& list) {
  if (list.size() == 1 && list.front().empty()) return {kQuote, kQuote};
  std::string out;
  for (const std::string& entry : list) {
    if (NeedsQuotes(entry)) {
      AppendQuoted(entry, out);
    } else {
      out += entry;
    }
    out += kDelimiter;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace corvane
