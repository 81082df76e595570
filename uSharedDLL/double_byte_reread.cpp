#include "lists/text_encoding.h"
#include "uSharedDLL/expansion.h"

namespace corvane::expansion {

// After a value whose last byte is from 0x80 up: in a code page of
// double-byte characters it may end in a lone lead byte, which takes the
// next byte as its trail and so moves the character boundaries after it.
// They agree again just past the first following byte below 0x80: no code
// page has a lead byte there, so that byte is either a whole character or
// the trail that ends one, whatever the value did. So only the bytes from
// the value's end to that one (or the end of the text) are read again, from
// the start of the value's last character, which is where a scan of the
// value from its own start puts it; and only that byte, if it is the dollar
// sign ending the cell, can change whether it starts a character. The count
// of those bytes does not depend on the code page.
bool Expansion::Reread(const Occurrence& occurrence, std::size_t pair, const ValueInfo& value) {
  const std::string& text = variables_.Value(pair);
  s_.stretch.assign(text, value.last_char, std::string::npos);
  const std::size_t value_part = s_.stretch.size();
  const std::uint32_t cell = text_.Alive(occurrence.last);
  bool low = false;
  for (std::uint32_t piece = text_.pieces[occurrence.tail].next; piece != kNone && !low;
       piece = text_.pieces[piece].next) {
    const Piece& part = text_.pieces[piece];
    for (std::uint32_t at = 0; at < part.length && !low; ++at) {
      s_.stretch += part.text[at];
      low = static_cast<unsigned char>(part.text[at]) < 0x80;
    }
  }
  const bool dollar = !low && text_.cells[cell].dollar_after;
  if (dollar) s_.stretch += kDollar;
  if (!AddWork(s_.stretch.size() - value_part)) return false;
  // Where characters stand alone the dollar sign starts one whatever came
  // before; the bytes are counted all the same, so the work does not depend
  // on the encoding.
  if (!dollar || one_byte_) return true;
  // A value's start is a character's, yet one to its left in the same step
  // whose stretch runs through it may have moved its boundaries; that one's
  // stretch is longer and starts from a true boundary, and so decides.
  Cell& ends = text_.cells[cell];
  const auto length = static_cast<std::uint32_t>(s_.stretch.size());
  if (ends.reread_in_step == step_ && ends.reread_length > length) return true;
  ends.reread_in_step = step_;
  ends.reread_length = length;
  const std::size_t last = s_.stretch.size() - 1;
  std::size_t at = 0;
  while (at < last) at = NextChar(encoding_, s_.stretch.c_str(), at);
  ends.opens = at == last;
  return true;
}

}  // namespace corvane::expansion
