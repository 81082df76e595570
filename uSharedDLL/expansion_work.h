#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The work one call's expansions are counted, against one bound, so that no
// setting can hang the setup: counted the same at every code page and in
// UTF-8, and on every machine. The expansion (expand_variables.h) counts it
// as it goes; the fuzz target's plain reference (fuzz/reference_expand.h)
// recomputes it from the texts themselves with these same terms.
//
// A run is the bytes between two consecutive dollar signs of a text; looking
// runs up costs, for each,
//   RunLookupWork: kLookupWork + min(its length, the longest run of any name),
// and for each name whose reference ends at it, all its runs among those
// looked up with it,
//   NameFoundWork: kLookupWork + the reference's length
// (a reference found is noted, and checked again at its variable's turn).
// Scan(t) = |t| + the lookups of all the runs of t. Then each expanded text
// counts:
//   - each pass: Scan(the text it starts from) + |the text it leaves|;
//   - each occurrence replaced: ReplacementWork, |value| + |reference| +
//     kLookupWork, and the lookups of the runs around the value in the text
//     its variable's step leaves: with D that text's dollar signs in order, lo
//     the number of them before the value and hi the number before its end,
//     the runs between D[i] and D[i+1] for i from lo - H to hi + H - 2 (those
//     that exist), where H is the most runs any name has (a name "A$B" has
//     two): RunsAroundBefore and RunsAroundAfter runs beyond the value's own;
//   - and when the value's last byte is from 0x80 up (EndsHigh), since in a
//     code page of double-byte characters it can end in a lone lead byte that
//     moves the characters after it (counted so in every encoding): i runs to
//     hi + H - 1, and the bytes after the value up to and with the first one
//     below 0x80 (or to the text's end) are counted once more.
// A setup's call needs a few kilobytes of that; a field of 2,500 references
// to as many variables, about half a megabyte.
namespace corvane {

inline constexpr std::size_t kMaxExpansionWork = std::size_t{1} << 22;  // 4 MiB
inline constexpr std::size_t kLookupWork = 32;

namespace expansion_work {

constexpr std::uint64_t RunLookupWork(std::size_t run_length, std::size_t longest_name_run) {
  return kLookupWork + std::min(run_length, longest_name_run);
}

constexpr std::uint64_t NameFoundWork(std::size_t reference_length) {
  return kLookupWork + reference_length;
}

constexpr std::uint64_t ReplacementWork(std::size_t value_length, std::size_t reference_length) {
  return value_length + reference_length + kLookupWork;
}

// Whether a value's last byte is from 0x80 up, which widens the look around
// it and has the bytes after it read again.
constexpr bool EndsHigh(std::string_view value) {
  return !value.empty() && static_cast<unsigned char>(value.back()) >= 0x80;
}

// How many runs the look around a value reaches beyond the runs that hold
// the value's first and last bytes, before and after: `most_runs` is H.
constexpr std::size_t RunsAroundBefore(std::size_t most_runs) { return most_runs - 1; }
constexpr std::size_t RunsAroundAfter(std::size_t most_runs, bool ends_high) {
  return most_runs - 1 + (ends_high ? 1 : 0);
}

}  // namespace expansion_work
}  // namespace corvane
