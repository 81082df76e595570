#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The text an expansion pass works on, held so that replacing a reference
// costs the value and the cells around it, not the whole text.
namespace corvane::expansion {

inline constexpr char kDollar = '$';
inline constexpr std::uint32_t kNone = 0xFFFFFFFF;

// A stretch of bytes of the text: part of the text a pass started from, or
// of a value. Its upper-cased copy is at `at` in that text's copy or in the
// value's (made when first needed, in a store that grows and so is not
// pointed into).
struct Piece {
  const char* text;
  std::uint32_t at;
  std::uint32_t length;
  std::uint32_t next;        // in the same cell, or kNone
  std::uint32_t value_pair;  // kNone for the text's own
};

// The text is held as cells: the runs of bytes between its dollar signs, in
// order, each followed by a dollar sign except the last. A reference is a
// row of whole cells, so replacing one joins the cells around it with the
// value's and leaves the rest of the text where it is.
struct Cell {
  std::uint32_t prev = kNone;
  std::uint32_t next = kNone;
  std::uint32_t head = kNone;  // pieces
  std::uint32_t tail = kNone;
  std::uint32_t length = 0;
  std::uint32_t absorbed_into = kNone;  // the cell it was joined into
  // Marks: numbers of steps, unique in a call, which the work bound keeps far
  // below 2^32.
  std::uint32_t matched_in_step = 0;
  std::uint32_t decided_in_step = 0;
  bool alive = true;
  bool dollar_after = false;
  // Whether that dollar sign starts a character, as a reference's first
  // dollar sign must (in a code page of double-byte characters it can be a
  // trail byte).
  bool opens = false;
  // The longest stretch after a value that has set `opens` in this step (see
  // Expansion::Reread): the one starting furthest left reads it right.
  std::uint32_t reread_in_step = 0;
  std::uint32_t reread_length = 0;
};

// A reference a step found (first: where its first run is), or where it put
// a value in instead: the cells from the one holding the bytes before it to
// the one holding the bytes after it.
struct Occurrence {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t tail = kNone;  // the piece the value ends, when its last byte is from 0x80 up
};

// The cells and their pieces, in vectors that grow, so they are named by
// index, never pointed into.
struct CellText {
  std::vector<Cell> cells;
  std::vector<Piece> pieces;

  // The cells of `text`, one piece each, in the text itself; the text stays
  // as it is until the cells are built anew. `char_dollars` holds where the
  // dollar signs that start characters are, in order, or is null when every
  // one does.
  void Build(std::string_view text, const std::vector<std::size_t>* char_dollars);
  // The text the cells hold now, `length` bytes long.
  void Materialize(std::string& out, std::size_t length) const;

  // Replaces the reference of `runs` runs whose first run is `start` by the
  // pair's value `text`, whose dollar signs are at `dollars` (and whether
  // each starts a character, in `opens` from `opens_at`): the cell before it
  // takes the value's first part, the cell after it the last, and the parts
  // between become cells of their own.
  Occurrence Replace(std::uint32_t start, std::uint32_t runs, std::string_view text,
                     std::uint32_t pair, const std::uint32_t* dollars, std::size_t dollar_count,
                     const std::vector<bool>& opens, std::size_t opens_at);

  // The cell that `cell` was joined into, or `cell` itself.
  std::uint32_t Alive(std::uint32_t cell);
  // Whether the cell is a run between two dollar signs.
  bool IsRun(std::uint32_t cell) const {
    return cells[cell].prev != kNone && cells[cell].dollar_after;
  }

  std::uint32_t NewCell() {
    cells.emplace_back();
    return static_cast<std::uint32_t>(cells.size() - 1);
  }
  std::uint32_t AddPiece(const char* text, std::size_t at, std::size_t length,
                         std::uint32_t value_pair) {
    pieces.push_back(Piece{text, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length),
                           kNone, value_pair});
    return static_cast<std::uint32_t>(pieces.size() - 1);
  }
  void Append(std::uint32_t cell, std::uint32_t piece) {
    Cell& into = cells[cell];
    into.length += pieces[piece].length;
    if (into.tail == kNone) {
      into.head = piece;
    } else {
      pieces[into.tail].next = piece;
    }
    into.tail = piece;
  }
  void Prepend(std::uint32_t cell, std::uint32_t piece) {
    Cell& into = cells[cell];
    into.length += pieces[piece].length;
    pieces[piece].next = into.head;
    into.head = piece;
    if (into.tail == kNone) into.tail = piece;
  }
  // Moves the pieces of `from` to the end of `cell`.
  void AppendCell(std::uint32_t cell, std::uint32_t from);
};

// Defined here, inline: the pass loop calls them for every reference, as
// when one file held the whole expansion.

inline void CellText::Build(std::string_view text, const std::vector<std::size_t>* char_dollars) {
  cells.clear();
  pieces.clear();
  const char* bytes = text.data();
  std::size_t char_dollar = 0;
  std::size_t from = 0;
  for (std::uint32_t previous = kNone;;) {
    const void* found = std::memchr(bytes + from, kDollar, text.size() - from);
    const std::size_t to = found == nullptr
                               ? text.size()
                               : static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
    const std::uint32_t cell = NewCell();
    Cell& made = cells[cell];
    made.prev = previous;
    made.dollar_after = found != nullptr;
    if (made.dollar_after) {
      if (char_dollars == nullptr) {
        made.opens = true;
      } else {
        while (char_dollar < char_dollars->size() && (*char_dollars)[char_dollar] < to) {
          ++char_dollar;
        }
        made.opens = char_dollar < char_dollars->size() && (*char_dollars)[char_dollar] == to;
      }
    }
    if (previous != kNone) cells[previous].next = cell;
    if (to > from) Append(cell, AddPiece(bytes + from, from, to - from, kNone));
    if (found == nullptr) break;
    previous = cell;
    from = to + 1;
  }
}

inline void CellText::Materialize(std::string& out, std::size_t length) const {
  out.clear();
  out.reserve(length);
  for (std::uint32_t cell = 0; cell != kNone; cell = cells[cell].next) {
    for (std::uint32_t piece = cells[cell].head; piece != kNone; piece = pieces[piece].next) {
      out.append(pieces[piece].text, pieces[piece].length);
    }
    if (cells[cell].dollar_after) out += kDollar;
  }
}

inline void CellText::AppendCell(std::uint32_t cell, std::uint32_t from) {
  Cell& source = cells[from];
  if (source.head == kNone) return;
  Cell& into = cells[cell];
  into.length += source.length;
  if (into.tail == kNone) {
    into.head = source.head;
  } else {
    pieces[into.tail].next = source.head;
  }
  into.tail = source.tail;
}

inline std::uint32_t CellText::Alive(std::uint32_t cell) {
  std::uint32_t alive = cell;
  while (cells[alive].absorbed_into != kNone) alive = cells[alive].absorbed_into;
  // Joins made right to left chain up; each cell on the way now points to
  // the end.
  while (cells[cell].absorbed_into != kNone) {
    const std::uint32_t next = cells[cell].absorbed_into;
    if (next != alive) cells[cell].absorbed_into = alive;
    cell = next;
  }
  return alive;
}

inline Occurrence CellText::Replace(std::uint32_t start, std::uint32_t runs, std::string_view text,
                                    std::uint32_t pair, const std::uint32_t* dollars,
                                    std::size_t dollar_count, const std::vector<bool>& opens,
                                    std::size_t opens_at) {
  const std::uint32_t before = cells[start].prev;
  std::uint32_t after = start;
  for (std::uint32_t run = 0; run < runs; ++run) {
    cells[after].alive = false;
    after = cells[after].next;
  }
  const auto part = [&](std::size_t from, std::size_t to) {
    return AddPiece(text.data() + from, from, to - from, pair);
  };
  if (dollar_count == 0) {
    if (!text.empty()) Append(before, part(0, text.size()));
    AppendCell(before, after);
    Cell& absorbed = cells[after];
    absorbed.alive = false;
    absorbed.absorbed_into = before;
    const std::uint32_t next = absorbed.next;
    const bool dollar_after = absorbed.dollar_after;
    const bool absorbed_opens = absorbed.opens;
    Cell& joined = cells[before];
    joined.dollar_after = dollar_after;
    joined.opens = absorbed_opens;
    joined.next = next;
    if (next != kNone) cells[next].prev = before;
    return Occurrence{before, before};
  }
  if (dollars[0] > 0) Append(before, part(0, dollars[0]));
  cells[before].opens = opens[opens_at];
  std::uint32_t previous = before;
  for (std::size_t k = 1; k < dollar_count; ++k) {
    const std::uint32_t cell = NewCell();
    if (dollars[k] > dollars[k - 1] + 1) {
      Append(cell, part(dollars[k - 1] + 1, dollars[k]));
    }
    Cell& made = cells[cell];
    made.dollar_after = true;
    made.opens = opens[opens_at + k];
    made.prev = previous;
    cells[previous].next = cell;
    previous = cell;
  }
  if (dollars[dollar_count - 1] + 1 < text.size()) {
    Prepend(after, part(dollars[dollar_count - 1] + 1, text.size()));
  }
  cells[previous].next = after;
  cells[after].prev = previous;
  return Occurrence{before, after};
}

}  // namespace corvane::expansion
