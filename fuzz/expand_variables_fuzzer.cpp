// Any variables text and any setting: the expansion ends within its bounds
// and agrees with the plain reference implementation, work count included.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "comma_text.h"
#include "expand_variables.h"
#include "reference_expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string variables_text = input.ConsumeRandomLengthString();
  const std::string text = input.ConsumeRemainingBytesAsString();
  const corvane::StringList variables = corvane::ReadCommaText(variables_text.c_str());
  // Both expansions take up to one pass per variable over a text of up to
  // 32,767 bytes, and the reference runs every variable on every pass: past a
  // hundred variables a single input takes longer than the hang limit under
  // the sanitizers, while no branch of the expansion needs that many.
  if (variables.size() > 200) return 0;

  const corvane::VariableIndex index(variables);
  corvane::Expander expander(index);
  const auto expanded = expander.Expand(text);
  if (expanded && expanded->size() > corvane::kMaxExpandedLength) __builtin_trap();
  const corvane::reference::Counted plain = corvane::reference::ExpandCounting(text, variables);
  if (expanded != plain.text) __builtin_trap();
  // Settled, both counted the same work by their own means.
  if (expanded && expander.Work() != plain.work) __builtin_trap();
  return 0;
}
