#include "ansi/renderer.h"

#include <algorithm>

#include "console/text.h"

namespace kb {
namespace {

constexpr uint8_t kEscape = 27;
constexpr uint8_t kTab = 9;
constexpr uint8_t kFormFeed = 12;
constexpr int kColumns = Console::kColumns;
constexpr int kRows = Console::kRows;

// The DOS colour bits for the ANSI colour numbers 0-7 (red and blue swapped).
constexpr uint8_t kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameter too large for a signed 16-bit number counts as 32767.
int16_t SaturatedParameter(int32_t value) {
  return static_cast<int16_t>(std::min(value, 32767));
}

// A parameter of 0 means 1 for the cursor commands.
int AtLeastOne(int value) {
  return value == 0 ? 1 : value;
}

}  // namespace

void AnsiRenderer::RenderByte(uint8_t byte) {
  switch (mode_) {
    case 0:
      RenderText(byte);
      return;
    case 1:
      RenderAfterEscape(byte);
      return;
    default:
      RenderInSequence(byte);
  }
}

// Plain text: ESC starts a sequence, TAB and form feed act, every other byte is put.
void AnsiRenderer::RenderText(uint8_t byte) {
  switch (byte) {
    case kEscape:
      mode_ = 1;
      return;
    case kTab:
      MoveTo((console_.CursorColumn() / 8 + 1) * 8, console_.CursorRow());
      return;
    case kFormFeed:
      console_.ClearScreen();
      return;
    default:
      if (console_.CursorColumn() == kColumns && console_.CursorRow() == kRows)
        console_.PutCharAtRightEdge(byte);
      else
        console_.PutChar(byte);
  }
}

// The byte after ESC: "[" opens a control sequence, anything else is dropped with the ESC.
void AnsiRenderer::RenderAfterEscape(uint8_t byte) {
  if (byte == '[') {
    mode_ = 2;
    parameterLength_ = 0;
  } else {
    mode_ = 0;
  }
}

// Inside a control sequence: collects digits and semicolons, or runs the final byte's command.
void AnsiRenderer::RenderInSequence(uint8_t byte) {
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    if (parameterLength_ < parameters_.size()) parameters_[parameterLength_++] = byte;
    return;
  }
  RunCommand(byte);
  EndSequence();
}

// Carries out the command of a final byte; unknown finals do nothing.
void AnsiRenderer::RunCommand(uint8_t final) {
  const int column = console_.CursorColumn();
  const int row = console_.CursorRow();
  switch (final) {
    case 'H':
    case 'f': {
      const int newRow = std::min(AtLeastOne(NextParameter()), kRows);
      const int newColumn = std::min(AtLeastOne(NextParameter()), kColumns);
      MoveTo(newColumn, newRow);
      return;
    }
    case 'A':
      MoveTo(column, std::max(row - AtLeastOne(NextParameter()), 1));
      return;
    case 'B':
      MoveTo(column, std::min(row + AtLeastOne(NextParameter()), kRows));
      return;
    case 'C': {
      const int newColumn = column + AtLeastOne(NextParameter());
      MoveTo(newColumn > kColumns ? 1 : newColumn, row);
      return;
    }
    case 'D':
      MoveTo(std::max(column - AtLeastOne(NextParameter()), 1), row);
      return;
    case 'J':
      console_.ClearScreen();
      return;
    case 'K':
      console_.ClearToLineEnd();
      return;
    case 's':
      savedColumn_ = static_cast<uint8_t>(column);
      savedRow_ = static_cast<uint8_t>(row);
      return;
    case 'u':
      console_.MoveCursor(savedColumn_, savedRow_);
      return;
    case 'm':
      SetAttributes();
      return;
    default:
      return;
  }
}

// Applies every parameter of an "m" command to the current attribute; no parameter means 0.
void AnsiRenderer::SetAttributes() {
  if (parameterLength_ == 0) parameters_[parameterLength_++] = '0';
  while (parameterLength_ > 0) ApplyAttribute(NextParameter());
}

// Applies one "m" parameter to the current attribute.
void AnsiRenderer::ApplyAttribute(int n) {
  const uint8_t attribute = console_.CurrentAttribute();
  if (n == 0) {
    console_.LowIntensity();
    console_.SetForeground(7);
    console_.SetBackground(0);
  } else if (n == 1) {
    console_.HighIntensity();
  } else if (n == 5) {
    console_.SetAttribute(attribute | 0x80);
  } else if (n == 7) {
    const uint8_t swapped = static_cast<uint8_t>((attribute & 0x80) | ((attribute & 0x07) << 4) |
                                                 ((attribute >> 4) & 0x07));
    console_.SetAttribute(swapped);
  } else if (n >= 30 && n <= 37) {
    console_.SetAttribute(static_cast<uint8_t>((attribute & 0xF8) | kDosColour[n - 30]));
  } else if (n >= 40 && n <= 47) {
    console_.SetAttribute(static_cast<uint8_t>((attribute & 0x8F) | (kDosColour[n - 40] << 4)));
  }
}

// Moves the cursor; the values are already within 0-81 and 0-25, so nothing wraps in 8 bits.
void AnsiRenderer::MoveTo(int column, int row) {
  console_.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Takes the first parameter off the parameter text and returns it (0 when there is none).
int16_t AnsiRenderer::NextParameter() {
  int position = 0;
  const int32_t whole = TextToInt(ParameterText(), position);
  if (position == 0) {
    parameterLength_ = 0;
    return SaturatedParameter(whole);
  }
  if (parameterLength_ == 0) return 0;
  size_t taken = static_cast<size_t>(position);
  int16_t value = 0;
  if (parameters_[taken - 1] == ';') {
    value = SaturatedParameter(TextToInt(ParameterText().substr(0, taken - 1)));
  } else {
    // The digits ran past 32 bits: the parameter goes up to the next ";" and counts as 32767.
    while (taken < parameterLength_ && parameters_[taken - 1] != ';') ++taken;
    value = 32767;
  }
  RemoveParameterBytes(taken);
  return value;
}

// Drops the first count bytes of the parameter text.
void AnsiRenderer::RemoveParameterBytes(size_t count) {
  std::copy(parameters_.begin() + count, parameters_.begin() + parameterLength_,
            parameters_.begin());
  parameterLength_ = static_cast<uint8_t>(parameterLength_ - count);
}

void AnsiRenderer::EndSequence() {
  mode_ = 0;
  parameterLength_ = 0;
}

}  // namespace kb
