#pragma once

#include <array>
#include <cstddef>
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

  // Draws a block of an ANSI file: the same as RenderByte on each byte in turn, for any split
  // of a file into blocks, but with runs of text put at once and whole sequences parsed at once.
  void RenderBlock(const uint8_t* bytes, size_t count);

  Mode CurrentMode() const { return mode_; }
  // The position the last "s" command saved (0, 0 before any).
  Position SavedPosition() const { return {savedRow_, savedColumn_}; }
  std::string_view ParameterText() const {
    return {reinterpret_cast<const char*>(parameters_.data()), parameterEnd_};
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
  class ParameterReader;
  // What a sequence does, worked out once from its final byte and parameters.
  struct Command {
    enum class Kind : uint8_t {
      kNothing,
      kMoveTo,  // to column first, row second
      kUp,      // by first rows (or columns for kRight and kLeft)
      kDown,
      kRight,
      kLeft,
      kClearScreen,
      kClearToLineEnd,
      kSave,
      kRestore,
      kAttributes,        // keeping the bits first, then setting the bits second
      kAttributesInTurn,  // an "m" with a reverse: each parameter in turn
    };
    Kind kind = Kind::kNothing;
    uint8_t first = 0;
    uint8_t second = 0;
  };
  // A sequence seen before: its bytes from "[" to the final byte (at most 8, the first in the
  // lowest byte, the rest 0) and its command.
  struct KnownSequence {
    // No sequence has these bytes: the byte after its "[" is a digit or ";" when all 8 are used.
    uint64_t bytes = ~uint64_t{0};
    Command command;
  };
  // The same for a sequence of 9 to 16 bytes after the ESC: its first 8 and last 8 of those bytes,
  // which overlap below 16, and their number (0 before any).
  struct KnownLongSequence {
    uint64_t first = 0;
    uint64_t last = 0;
    uint8_t length = 0;
    Command command;
  };
  static Command Describe(uint8_t final, ParameterReader parameters);
  static Command DescribeAttributes(ParameterReader parameters);
  void Run(const Command& command, ParameterReader parameters);
  void RunCommand(uint8_t final, ParameterReader parameters);
  void SetAttributes(ParameterReader parameters);
  void MoveTo(int column, int row);
  void EndSequence();

  // The block path.
  void PutTextRun(const uint8_t* bytes, size_t count);
  void PutLongTextRun(const uint8_t* bytes, size_t count);
  void PutTextRunToCorner(const uint8_t* bytes, size_t count);
  const uint8_t* RenderSequence(const uint8_t* bytes, const uint8_t* end, uint64_t finals);
  const uint8_t* RenderOtherSequence(const uint8_t* bytes, const uint8_t* end, uint64_t finals);
  const uint8_t* RenderLongSequence(const uint8_t* bytes, const uint8_t* final);
  const uint8_t* RenderControl(const uint8_t* bytes);
  const uint8_t* RenderUntilText(const uint8_t* bytes, const uint8_t* end);
  const uint8_t* RenderWindow(const uint8_t* window, const uint8_t* end, uint64_t ends,
                              uint64_t finals, size_t limit);

  Console& console_;
  Mode mode_ = Mode::kText;
  // The parameter text collected so far is parameters_[0, parameterEnd_).
  uint8_t parameterEnd_ = 0;
  std::array<uint8_t, 255> parameters_{};
  uint8_t savedColumn_ = 0;
  uint8_t savedRow_ = 0;
  // The commands of sequences seen before, by a hash of their bytes of this many bits: the block
  // path runs these instead of parsing the same parameters again.
  static constexpr int kKnownSequenceBits = 10;
  std::array<KnownSequence, size_t{1} << kKnownSequenceBits> knownSequences_{};
  static constexpr int kKnownLongSequenceBits = 8;
  std::array<KnownLongSequence, size_t{1} << kKnownLongSequenceBits> knownLongSequences_{};
};

}  // namespace kb
