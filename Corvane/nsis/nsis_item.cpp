#include "nsis/nsis_item.h"

#include "lists/utf16_text.h"

namespace corvane::nsis {

NsisItem ItemFromUtf16(std::u16string_view text) {
  NsisItem item;
  item.text.reserve(text.size());
  AppendUtf16AsUtf8(item.text, text);
  if (const std::optional<std::size_t> at = FirstLoneSurrogate(text)) {
    item.fault = UnitFault{*at, text[*at]};
  }
  return item;
}

}  // namespace corvane::nsis
