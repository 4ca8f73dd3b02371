#pragma once

#include <string>

#include "template/record.h"
#include "testing/scratch_folder.h"

namespace kb {

// Writes a record as a template file.
inline void WriteRecordFile(const std::string& name, const TemplateRecord& record) {
  ScratchFolder::Write(name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

// A sound template: window w of every situation is one row of columns 8w-7 to 8w in row 2w-1,
// yellow on blue, with a centred name field over the whole row 2w, white on red.
inline TemplateRecord SoundRecord(int maxUsers = 3) {
  TemplateRecord record;
  LastUsedChoices last;
  ClearTemplate(record);
  ApplyLayoutDefaults(record, last);
  StoreText(record.Description, "Testvorlage");
  record.OpenBracket = '[';
  record.CloseBracket = ']';
  record.MaxUsers = static_cast<uint8_t>(maxUsers);
  record.StatusForeground = 15;
  record.StatusBackground = 1;
  StoreText(record.StatusText, " Willkommen im Chat");
  for (int s = 1; s <= kSituations; ++s)
    for (int w = 1; w <= s; ++w) {
      WindowLayout& e = WindowEntry(record, s, w);
      const int top = 1 + (w - 1) * 2;
      e = {static_cast<uint8_t>(1 + (w - 1) * 8),
           static_cast<uint8_t>(top),
           static_cast<uint8_t>(8 + (w - 1) * 8),
           static_cast<uint8_t>(top),
           14,
           1,
           1,
           80,
           static_cast<uint8_t>(top + 1),
           15,
           4,
           2};
    }
  return record;
}

}  // namespace kb
