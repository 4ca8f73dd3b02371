#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kb {

// The bytes a text field holds behind its length byte.
inline constexpr int kTextCapacity = 79;
// A length-prefixed text field of the record: byte 0 the length, then up to 79 characters.
using TextField = std::array<uint8_t, kTextCapacity + 1>;

// How many users a template is made for: 2 to 10; each number of users is one chat situation.
inline constexpr int kMinUsers = 2;
inline constexpr int kMaxUsers = 10;
// The chat situations a record holds, one for 1 to 10 users.
inline constexpr int kSituations = 10;

// Where a name stands in its name field; stored as this byte, any other value counts as right.
enum class Alignment : uint8_t { kLeft = 1, kCentred = 2, kRight = 3 };

// One user's text window and name field in one chat situation.
struct WindowLayout {
  uint8_t Left;
  uint8_t Top;
  uint8_t Right;
  uint8_t Bottom;
  uint8_t TextForeground;
  uint8_t TextBackground;
  uint8_t NameStart;
  uint8_t NameEnd;
  uint8_t NameRow;
  uint8_t NameForeground;
  uint8_t NameBackground;
  uint8_t NameAlignment;  // an Alignment
};

// The template as the chat module reads it from NAME.VLX; its bytes are the file.
struct TemplateRecord {
  TextField Description;
  uint8_t OpenBracket;
  uint8_t CloseBracket;
  uint8_t MaxUsers;
  uint8_t StatusForeground;
  uint8_t StatusBackground;
  TextField StatusText;
  std::array<uint8_t, 1024> Reserved;
  std::array<std::array<WindowLayout, kMaxUsers>, kSituations>
      Windows;  // [situation - 1][window - 1]
};

static_assert(sizeof(WindowLayout) == 12);
static_assert(sizeof(TemplateRecord) == 2389);

// The colours and alignment confirmed last in the layout editor.
struct LastUsedChoices {
  uint8_t NameForeground = 15;
  uint8_t NameBackground = 0;
  uint8_t TextForeground = 15;
  uint8_t TextBackground = 0;
  uint8_t NameAlignment = static_cast<uint8_t>(Alignment::kCentred);
};

inline constexpr WindowLayout kDefaultWindow = {1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2};

// Sets every byte of the record to zero.
void ClearTemplate(TemplateRecord& record);

// Puts the default entry into all 100 window entries and resets the last choices.
void ApplyLayoutDefaults(TemplateRecord& record, LastUsedChoices& last);

// The entry of situation s (1-10), window w (1-10), for editing in place.
WindowLayout& WindowEntry(TemplateRecord& record, int s, int w);
const WindowLayout& WindowEntry(const TemplateRecord& record, int s, int w);

// The text a field holds.
std::string FieldText(const TextField& field);

// Stores a text (cut to 79 bytes) without clearing the bytes behind it.
void StoreText(TextField& field, std::string_view text);

// The column where a name of the given length starts in the entry's name field and alignment.
int NameStartColumn(const WindowLayout& entry, int length);

// The sample name the layout editor shows and the check tries every name field with.
inline constexpr std::string_view kLongSampleName = "Knut, der Unbesiegbare";

// The name as the chat shows it: between the template's brackets, each only when it is not 0.
std::string BracketedName(const TemplateRecord& record, std::string_view name);

// Whether two records hold the same 2389 bytes.
bool SameBytes(const TemplateRecord& a, const TemplateRecord& b);

}  // namespace kb
