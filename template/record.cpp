/*
 * Clears, fills, reads and compares the fixed-size template record in place, as raw bytes where
 * the whole record is concerned. A new record has to be cleared before the layout defaults go in,
 * because those touch only the window entries. Text fields and name columns are worked out from
 * the stored bytes on each call.
 */
#include "template/record.h"

#include <algorithm>
#include <cstring>

namespace kb {

void ClearTemplate(TemplateRecord& record) {
  std::memset(&record, 0, sizeof record);
}

void ApplyLayoutDefaults(TemplateRecord& record, LastUsedChoices& last) {
  for (auto& situation : record.Windows) situation.fill(kDefaultWindow);
  last = LastUsedChoices{};
}

WindowLayout& WindowEntry(TemplateRecord& record, int s, int w) {
  return record.Windows[static_cast<size_t>(s - 1)][static_cast<size_t>(w - 1)];
}

const WindowLayout& WindowEntry(const TemplateRecord& record, int s, int w) {
  return record.Windows[static_cast<size_t>(s - 1)][static_cast<size_t>(w - 1)];
}

std::string FieldText(const TextField& field) {
  // The length byte may come from a file, so a value such as 200 is cut to the 79 bytes present.
  const size_t length = std::min<size_t>(field[0], field.size() - 1);
  return std::string(reinterpret_cast<const char*>(field.data() + 1), length);
}

void StoreText(TextField& field, std::string_view text) {
  const size_t length = std::min(text.size(), field.size() - 1);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field.data() + 1, text.data(), length);
}

int NameStartColumn(const WindowLayout& entry, int length) {
  const int start = entry.NameStart;
  const int end = entry.NameEnd;
  switch (static_cast<Alignment>(entry.NameAlignment)) {
    case Alignment::kLeft:
      return start;
    case Alignment::kCentred: {
      const int difference = end - start - length;
      // Division truncates toward zero, so a negative half is rounded down by hand: field 10-33
      // with length 24 gives -1, half -1 and column 10, not 11.
      const int half = difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
      return start + 1 + half;
    }
    default:
      return end - length + 1;
  }
}

std::string BracketedName(const TemplateRecord& record, std::string_view name) {
  std::string text;
  if (record.OpenBracket != 0) text += static_cast<char>(record.OpenBracket);
  text += name;
  if (record.CloseBracket != 0) text += static_cast<char>(record.CloseBracket);
  return text;
}

bool SameBytes(const TemplateRecord& a, const TemplateRecord& b) {
  // The members add up to 2389 bytes without padding; leftovers behind a shorter text count as a
  // difference too.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace kb
