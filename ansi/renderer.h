#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace kb {

// Draws ANSI files on the console one byte at a time; its state carries over between files.
class AnsiRenderer {
 public:
  // Where the renderer stands in the byte stream.
  enum class Mode : uint8_t {
    kText,      // plain text
    kEscape,    // after ESC
    kSequence,  // inside a control sequence
  };

  explicit AnsiRenderer(Console& console) : console_(console) {}

  // Draws one byte of an ANSI file or takes it as part of an escape sequence.
  void RenderByte(uint8_t byte) {
    switch (mode_) {
      case Mode::kText:
        RenderText(byte);
        return;
      case Mode::kEscape:
        RenderAfterEscape(byte);
        return;
      case Mode::kSequence:
        if (IsParameterByte(byte))
          CollectParameterByte(byte);
        else
          FinishSequence(byte);
    }
  }

  Mode CurrentMode() const { return mode_; }
  std::string_view ParameterText() const {
    return {reinterpret_cast<const char*>(parameters_.data()) + parameterStart_,
            static_cast<size_t>(parameterEnd_ - parameterStart_)};
  }

 private:
  // Digits and ";" are collected inside a sequence; any other byte is its final byte.
  static bool IsParameterByte(uint8_t byte) { return (byte >= '0' && byte <= '9') || byte == ';'; }
  // Appends a digit or ";" to the parameter text; when it is full the byte is lost.
  void CollectParameterByte(uint8_t byte) {
    if (parameterEnd_ < parameters_.size()) parameters_[parameterEnd_++] = byte;
  }
  // Plain text: ESC starts a sequence, TAB and form feed act, every other byte is put.
  void RenderText(uint8_t byte) {
    if (byte == 27)
      mode_ = Mode::kEscape;
    else if (byte == 9 || byte == 12)
      RenderTabOrFormFeed(byte);
    else
      PutTextByte(byte);
  }
  // The byte after ESC: "[" opens a control sequence, anything else is dropped with the ESC.
  void RenderAfterEscape(uint8_t byte) {
    mode_ = byte == '[' ? Mode::kSequence : Mode::kText;
    parameterStart_ = 0;
    parameterEnd_ = 0;
  }
  // Puts a text byte; in the bottom right corner with the right edge moved past column 80.
  void PutTextByte(uint8_t byte) {
    if (console_.CursorColumn() == kColumns && console_.CursorRow() == kRows)
      console_.PutCharAtRightEdge(byte);
    else
      console_.PutChar(byte);
  }
  void RenderTabOrFormFeed(uint8_t byte);
  void FinishSequence(uint8_t final);
  void RunCommand(uint8_t final);
  void SetAttributes();
  void MoveTo(int column, int row);
  int16_t NextParameter();
  void EndSequence();

  Console& console_;
  Mode mode_ = Mode::kText;
  // The parameter text is parameters_[parameterStart_, parameterEnd_): collected at the end,
  // taken parameter by parameter from the start.
  uint8_t parameterStart_ = 0;
  uint8_t parameterEnd_ = 0;
  std::array<uint8_t, 255> parameters_{};
  uint8_t savedColumn_ = 0;
  uint8_t savedRow_ = 0;
};

}  // namespace kb
