// Any variables text and any setting, in either encoding: the expansion ends
// within its bounds and agrees with the plain reference implementation, work
// count included. UTF-8 texts are made well-formed first, as the executing
// call only expands those; what it gives is then well-formed too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_encoding.h"
#include "lists/comma_text.h"
#include "reference_expand.h"
#include "uSharedDLL/expand_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const corvane::TextEncoding encoding = corvane::fuzz::ChooseEncoding(data[0]).encoding;
  const bool utf8 = encoding == corvane::TextEncoding::kUtf8;
  FuzzedDataProvider input(data + 1, size - 1);
  std::string variables_text = input.ConsumeRandomLengthString();
  std::string text = input.ConsumeRemainingBytesAsString();
  if (utf8) {
    variables_text = corvane::fuzz::WellFormed(variables_text.c_str());
    text = corvane::fuzz::WellFormed(text);
  }
  const corvane::StringList variables = corvane::ReadCommaText(variables_text.c_str(), encoding);
  // Both expansions take up to one pass per variable over a text of up to
  // 32,767 bytes, and the reference runs every variable on every pass: past a
  // hundred variables a single input takes longer than the hang limit under
  // the sanitizers, while no branch of the expansion needs that many.
  if (variables.size() > 200) return 0;

  const corvane::VariableIndex index(variables, encoding);
  corvane::Expander expander(index);
  const auto expanded = expander.Expand(text);
  if (expanded && expanded->size() > corvane::kMaxExpandedLength) __builtin_trap();
  const corvane::reference::Counted plain =
      corvane::reference::ExpandCounting(text, variables, encoding);
  if (expanded != plain.text) __builtin_trap();
  // Settled, both counted the same work by their own means.
  if (expanded && expander.Work() != plain.work) __builtin_trap();
  if (utf8 && expanded && corvane::FindInvalidUtf8(*expanded)) __builtin_trap();
  return 0;
}
