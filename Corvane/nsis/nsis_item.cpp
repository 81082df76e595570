#include "nsis/nsis_item.h"

#include "utf16_text.h"

namespace corvane::nsis {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

NsisItem ItemFromUtf16(std::u16string_view text) {
  NsisItem item;
  item.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t high = unit - 0xD800u;
      const char32_t low = text[i + 1] - 0xDC00u;
      AppendUtf8(item.text, 0x10000 + (high << 10) + low);
      ++i;
      continue;
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      if (!item.fault) item.fault = UnitFault{i, unit};
      AppendUtf8(item.text, kReplacementCharacter);
      continue;
    }
    AppendUtf8(item.text, unit);
  }
  return item;
}

}  // namespace corvane::nsis
