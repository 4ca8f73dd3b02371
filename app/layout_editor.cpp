#include "app/layout_editor.h"

#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/text.h"
#include "widgets/colour_step.h"
#include "widgets/position_picker.h"

namespace kb {
namespace {

// A colour pair being chosen, with the ranges of foreground and background.
struct ColourChoice {
  uint8_t& foreground;
  uint8_t& background;
};

std::string ColourReadOut(const ColourChoice& colour) {
  return "(v:" + IntToText(colour.foreground) + ",h:" + IntToText(colour.background) + ")";
}

// What one key did to a choice.
enum class KeyOutcome { kGoOn, kConfirmed, kCancelled };

// Reads one key and hands an extended key to onScan. Esc cancels only as a character; Enter
// confirms as the character or as the scan code.
template <typename OnScan>
KeyOutcome ReadChoiceKey(Console& console, OnScan onScan) {
  const Key key = ReadKey(console);
  if (key.IsCharacter(kEscByte)) return KeyOutcome::kCancelled;
  if (key.IsExtended()) onScan(key);
  return key.EndsLikeEnter() ? KeyOutcome::kConfirmed : KeyOutcome::kGoOn;
}

// Draws the window's area in "#" characters in the current attribute.
void DrawWindowPreview(Console& console, const WindowLayout& e) {
  for (int row = e.Top; row <= e.Bottom; ++row) {
    console.MoveCursor(e.Left, static_cast<uint8_t>(row));
    for (int column = e.Left; column <= e.Right; ++column) console.PutChar('#');
  }
}

// Fills the name field with the window's digit in the current attribute.
void DrawNamePreview(Console& console, const WindowLayout& e, int w) {
  console.MoveCursor(e.NameStart, e.NameRow);
  for (int column = e.NameStart; column <= e.NameEnd; ++column)
    console.PutChar(static_cast<uint8_t>("1234567890"[w - 1]));
}

// Lets the operator choose a colour pair on a preview; false when Esc was pressed.
template <typename Draw>
bool ChooseColours(Console& console, std::string_view instruction, ColourChoice colour, Draw draw) {
  const std::string prompt = Cp437FromUtf8(instruction);
  for (;;) {
    StatusPrompt(console, prompt, ColourReadOut(colour));
    console.SetForeground(colour.foreground);
    console.SetBackground(colour.background);
    draw();
    const KeyOutcome outcome = ReadChoiceKey(
        console, [&colour](Key key) { StepColour(colour.foreground, colour.background, key); });
    if (outcome != KeyOutcome::kGoOn) return outcome == KeyOutcome::kConfirmed;
  }
}

std::string AlignmentName(uint8_t alignment) {
  switch (static_cast<Alignment>(alignment)) {
    case Alignment::kLeft:
      return Cp437FromUtf8("[Linksbündig]");
    case Alignment::kCentred:
      return "[Zentriert]";
    default:
      return Cp437FromUtf8("[Rechtsbündig]");
  }
}

// Lets the operator choose the name's alignment on a sample; false when Esc was pressed.
bool ChooseAlignment(Program& program, WindowLayout& e) {
  Console& console = program.console;
  const std::string instruction = Cp437FromUtf8("Wähle die Ausrichtung des Namensfeldes.");
  StatusPrompt(console, instruction, "");
  program.snapshot.SaveScreen(console);
  e.NameAlignment = program.last.NameAlignment;
  const std::string sample = BracketedName(program.record, kLongSampleName);
  auto stepAlignment = [&e](Key key) {
    if (key.Is(Scan::kLeft) && e.NameAlignment > static_cast<uint8_t>(Alignment::kLeft))
      --e.NameAlignment;
    if (key.Is(Scan::kRight) && e.NameAlignment < static_cast<uint8_t>(Alignment::kRight))
      ++e.NameAlignment;
  };
  for (;;) {
    program.snapshot.RestoreScreen(console);
    StatusPrompt(console, instruction, "Aktuelle Ausrichtung: " + AlignmentName(e.NameAlignment));
    console.SetForeground(e.NameForeground);
    console.SetBackground(e.NameBackground);
    // A start column off the screen is not moved to: the sample follows the info text.
    const int column = NameStartColumn(e, static_cast<int>(sample.size()));
    if (column >= 1 && column <= kColumns)
      console.MoveCursor(static_cast<uint8_t>(column), e.NameRow);
    console.PutText(sample);
    const KeyOutcome outcome = ReadChoiceKey(console, stepAlignment);
    if (outcome == KeyOutcome::kCancelled) return false;
    if (outcome == KeyOutcome::kConfirmed) break;
  }
  program.last.NameAlignment = e.NameAlignment;
  return true;
}

// Asks for a position under an instruction; false when Esc was pressed.
bool PickPosition(Console& console, std::string_view instruction, const std::string& info,
                  uint8_t& column, uint8_t& row) {
  StatusPrompt(console, Cp437FromUtf8(instruction), info);
  return PositionPicker(console, column, row);
}

// Steps 1-7 for one window; false when Esc was pressed at any of them.
bool EditWindow(Program& program, int s, int w) {
  Console& console = program.console;
  LastUsedChoices& last = program.last;
  WindowLayout& e = WindowEntry(program.record, s, w);
  const std::string info = "Chatsituation " + IntToText(s) + ", Fenster " + IntToText(w);

  if (!PickPosition(console, "Wähle die Position der linken oberen Ecke des Fensters.", info,
                    e.Left, e.Top))
    return false;
  e.Right = e.Left;
  e.Bottom = e.Top;
  if (!PickPosition(console, "Wähle die Position der rechten unteren Ecke des Fensters.", info,
                    e.Right, e.Bottom))
    return false;

  e.TextForeground = last.TextForeground;
  e.TextBackground = last.TextBackground;
  if (!ChooseColours(console, "Wähle die Farbe der Schrift mit den Cursortasten.",
                     {e.TextForeground, e.TextBackground}, [&] { DrawWindowPreview(console, e); }))
    return false;
  last.TextForeground = e.TextForeground;
  last.TextBackground = e.TextBackground;

  if (!PickPosition(console, "Wähle den Anfang des Namensfeldes.", info, e.NameStart, e.NameRow))
    return false;
  e.NameEnd = e.NameStart;
  uint8_t discardedRow = e.NameRow;
  if (!PickPosition(console, "Wähle das Ende des Namensfeldes.", info, e.NameEnd, discardedRow))
    return false;

  program.snapshot.SaveScreen(console);
  e.NameForeground = last.NameForeground;
  e.NameBackground = last.NameBackground;
  if (!ChooseColours(console, "Wähle die Farbe des Namensfeldes mit den Cursortasten.",
                     {e.NameForeground, e.NameBackground}, [&] { DrawNamePreview(console, e, w); }))
    return false;
  last.NameForeground = e.NameForeground;
  last.NameBackground = e.NameBackground;
  program.snapshot.RestoreScreen(console);

  return ChooseAlignment(program, e);
}

// Draws the situation's ANSI screen and lays out its windows; false after an Esc.
bool EditSituation(Program& program, int s) {
  if (!program.player->ShowAnsiScreen(program.name, s)) FatalStop(program, 1);
  for (int w = 1; w <= s; ++w)
    if (!EditWindow(program, s, w)) return false;
  return true;
}

}  // namespace

void LayoutEditor(Program& program, int s) {
  while (!EditSituation(program, s)) {
  }
}

}  // namespace kb
