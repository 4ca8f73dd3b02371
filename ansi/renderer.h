#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace kb {

// Draws ANSI files on the console one byte at a time; its state carries over between files.
class AnsiRenderer {
 public:
  explicit AnsiRenderer(Console& console) : console_(console) {}

  // Draws one byte of an ANSI file or takes it as part of an escape sequence.
  void RenderByte(uint8_t byte);

  // 0 plain text, 1 after ESC, 2 inside a control sequence.
  uint8_t Mode() const { return mode_; }
  std::string_view ParameterText() const {
    return {reinterpret_cast<const char*>(parameters_.data()), parameterLength_};
  }

 private:
  void RenderText(uint8_t byte);
  void RenderAfterEscape(uint8_t byte);
  void RenderInSequence(uint8_t byte);
  void RunCommand(uint8_t final);
  void SetAttributes();
  void ApplyAttribute(int n);
  void MoveTo(int column, int row);
  int16_t NextParameter();
  void RemoveParameterBytes(size_t count);
  void EndSequence();

  Console& console_;
  uint8_t mode_ = 0;
  uint8_t parameterLength_ = 0;
  std::array<uint8_t, 255> parameters_{};
  uint8_t savedColumn_ = 0;
  uint8_t savedRow_ = 0;
};

}  // namespace kb
