/*
 * Builds a built-in text in one language or both. One left-to-right pass replaces the %1 to %9
 * markers, and inserted text is copied without being scanned for markers.
 */
#include "state/BuiltinTexts.h"

namespace sylv {

std::string Say(const BuiltinText& text, bool russian, std::initializer_list<std::string_view> insertions) {
  const std::string_view model = russian ? text.russian : text.english;
  std::string out;
  out.reserve(model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    const char c = model[i];
    // A marker beyond the given insertions drops out: "%3" with two insertions gives nothing. "%0"
    // and a final lone "%" stay as written.
    if (c == '%' && i + 1 < model.size() && model[i + 1] >= '1' && model[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(model[i + 1] - '1');
      if (n < insertions.size()) out += insertions.begin()[n];
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

Bilingual Say(const BuiltinText& text, std::initializer_list<std::string_view> insertions) {
  return Bilingual{Say(text, false, insertions), Say(text, true, insertions)};
}

}  // namespace sylv
