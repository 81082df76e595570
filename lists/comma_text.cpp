#include "lists/comma_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lists/ansi_text.h"
#include "lists/text_encoding.h"

namespace corvane {
namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

// What each byte can mean to the scans below, so that each scan is one table
// look-up per byte. Bytes from 0x80 up may start a double-byte character and
// are stepped over by the system; all bytes the scans look for are below it.
enum ByteClass : unsigned char {
  kEnd = 1,        // the terminating zero
  kBlankByte = 2,  // 1 to 32
  kComma = 4,
  kQuoteByte = 8,
  kHigh = 16,  // 0x80 and up
};

constexpr std::array<unsigned char, 256> MakeByteClasses() {
  std::array<unsigned char, 256> classes{};
  classes[0] = kEnd;
  for (std::size_t byte = 1; byte <= 32; ++byte) classes[byte] = kBlankByte;
  classes[static_cast<unsigned char>(kDelimiter)] = kComma;
  classes[static_cast<unsigned char>(kQuote)] = kQuoteByte;
  for (std::size_t byte = 0x80; byte <= 0xFF; ++byte) classes[byte] = kHigh;
  return classes;
}

constexpr std::array<unsigned char, 256> kByteClasses = MakeByteClasses();

// The offset of the first character at or after `offset` that starts with a
// byte of one of the `stop` classes (kEnd always stops).
std::size_t ScanTo(TextEncoding encoding, const char* text, std::size_t offset,
                   unsigned char stop) {
  stop |= kEnd;
  while (true) {
    unsigned char cls;
    while (((cls = kByteClasses[static_cast<unsigned char>(text[offset])]) & (stop | kHigh)) == 0) {
      ++offset;
    }
    if ((cls & stop) != 0) return offset;
    offset = NextChar(encoding, text, offset);  // a byte from 0x80 up
  }
}

std::size_t SkipBlanks(const char* text, std::size_t offset) {
  while (IsBlank(text[offset])) ++offset;  // blanks are single-byte characters
  return offset;
}

// Reads the quoted item that opens at `offset`; returns the offset after it.
std::size_t ReadQuotedItem(TextEncoding encoding, const char* text, std::size_t offset,
                           std::string& item) {
  ++offset;  // the opening quote
  while (true) {
    const std::size_t quote = ScanTo(encoding, text, offset, kQuoteByte);
    item.append(text + offset, quote - offset);
    if (text[quote] == '\0') return quote;            // never closed: it took the rest of the text
    if (text[quote + 1] != kQuote) return quote + 1;  // the closing quote
    item += kQuote;
    offset = quote + 2;
  }
}

std::size_t ReadBareItem(TextEncoding encoding, const char* text, std::size_t offset,
                         std::string& item) {
  const std::size_t end = ScanTo(encoding, text, offset, kBlankByte | kComma);
  item.assign(text + offset, end - offset);
  return end;
}

bool NeedsQuotes(TextEncoding encoding, const std::string& entry) {
  const char* text = entry.c_str();
  return text[ScanTo(encoding, text, 0, kBlankByte | kComma | kQuoteByte)] != '\0';
}

void AppendQuoted(TextEncoding encoding, const std::string& entry, std::string& out) {
  out += kQuote;
  const char* text = entry.c_str();
  for (std::size_t offset = 0;;) {
    const std::size_t quote = ScanTo(encoding, text, offset, kQuoteByte);
    out.append(text + offset, quote - offset);
    if (text[quote] == '\0') break;
    out += kQuote;
    out += kQuote;  // doubled
    offset = quote + 1;
  }
  out += kQuote;
}

}  // namespace

StringList ReadCommaText(const char* text, TextEncoding encoding) {
  StringList list;
  if (text == nullptr) return list;
  // One item per comma, roughly: saves the list's regrowth on long texts.
  const std::size_t length = std::strlen(text);
  list.reserve(static_cast<std::size_t>(std::count(text, text + length, kDelimiter)) + 1);
  std::size_t offset = SkipBlanks(text, 0);
  while (text[offset] != '\0') {
    std::string item;
    offset = text[offset] == kQuote ? ReadQuotedItem(encoding, text, offset, item)
                                    : ReadBareItem(encoding, text, offset, item);
    list.push_back(std::move(item));
    offset = SkipBlanks(text, offset);
    if (text[offset] == kDelimiter) {
      if (text[offset + 1] == '\0') list.emplace_back();
      offset = SkipBlanks(text, offset + 1);
    }
  }
  return list;
}

std::string WriteCommaText(const StringList& list, TextEncoding encoding) {
  if (list.size() == 1 && list.front().empty()) return {kQuote, kQuote};
  std::size_t estimate = list.size();
  for (const std::string& entry : list) estimate += entry.size() + 2;
  std::string out;
  out.reserve(estimate);
  for (const std::string& entry : list) {
    if (NeedsQuotes(encoding, entry)) {
      AppendQuoted(encoding, entry, out);
    } else {
      out += entry;
    }
    out += kDelimiter;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace corvane
