#include "ansi/renderer.h"

#include <algorithm>

#include "console/colours.h"

namespace kb {
namespace {

constexpr uint8_t kTab = 9;

// A parameter of 0 means 1 for the cursor commands.
int AtLeastOne(int value) {
  return value == 0 ? 1 : value;
}

// The attribute after one "m" parameter: 0 normal, 1 bright, 5 blink, 7 reverse (dropping
// intensity), 30-37 foreground, 40-47 background; any other number changes nothing.
uint8_t AttributeAfter(uint8_t attribute, int n) {
  if (n == 0) return 0x07;
  if (n == 1) return attribute | 0x08;
  if (n == 5) return attribute | 0x80;
  if (n == 7)
    return static_cast<uint8_t>((attribute & 0x80) | ((attribute & 0x07) << 4) |
                                ((attribute >> 4) & 0x07));
  if (n >= 30 && n <= 37) return static_cast<uint8_t>((attribute & 0xF8) | DosColourOfAnsi(n - 30));
  if (n >= 40 && n <= 47)
    return static_cast<uint8_t>((attribute & 0x8F) | (DosColourOfAnsi(n - 40) << 4));
  return attribute;
}

}  // namespace

// TAB moves to the next multiple of 8 (none from column 80); form feed clears the screen.
void AnsiRenderer::RenderTabOrFormFeed(uint8_t byte) {
  if (byte == kTab)
    MoveTo((console_.CursorColumn() / 8 + 1) * 8, console_.CursorRow());
  else
    console_.ClearScreen();
}

// Runs the command of the final byte of a sequence, then ends the sequence.
void AnsiRenderer::FinishSequence(uint8_t final) {
  RunCommand(final);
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
  if (parameterStart_ == parameterEnd_) {
    parameterStart_ = 0;
    parameterEnd_ = 1;
    parameters_[0] = '0';
  }
  uint8_t attribute = console_.CurrentAttribute();
  while (parameterStart_ < parameterEnd_) attribute = AttributeAfter(attribute, NextParameter());
  console_.SetAttribute(attribute);
}

// Moves the cursor; callers pass 0-88 and 0-25, so nothing wraps in 8 bits.
void AnsiRenderer::MoveTo(int column, int row) {
  console_.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Takes the first parameter, up to and with its ";", off the parameter text and returns it.
// Only digits and ";" are collected, so a parameter is its digits' value (0 when empty), and
// one too large for a signed 16-bit number counts as 32767.
int16_t AnsiRenderer::NextParameter() {
  int32_t value = 0;
  while (parameterStart_ < parameterEnd_) {
    const uint8_t byte = parameters_[parameterStart_++];
    if (byte == ';') break;
    value = std::min(value * 10 + (byte - '0'), 32767);
  }
  return static_cast<int16_t>(value);
}

// Back to plain text with an empty parameter text; every command ends with it.
void AnsiRenderer::EndSequence() {
  mode_ = Mode::kText;
  parameterStart_ = 0;
  parameterEnd_ = 0;
}

}  // namespace kb
