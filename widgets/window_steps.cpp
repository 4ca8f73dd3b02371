#include "widgets/window_steps.h"

#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/key.h"
#include "console/text.h"
#include "widgets/colour_step.h"
#include "widgets/position_picker.h"

namespace kb {
namespace {

// A colour pair being chosen.
struct ColourChoice {
  uint8_t& foreground;
  uint8_t& background;
};

// What one key did to a choice.
enum class KeyOutcome { kGoOn, kConfirmed, kCancelled };

// Reads one key and hands an extended key to onScan. Esc cancels only as a character, and so
// does a Ctrl-Break the console gives as a key; Enter confirms as the character or as the scan
// code.
template <typename OnScan>
KeyOutcome ReadChoiceKey(Console& console, OnScan onScan) {
  const Key key = ReadKey(console);
  if (key.IsCharacter(kEscByte) || console.BreakAsked()) return KeyOutcome::kCancelled;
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
    StatusPrompt(console, prompt, ColourReadOut(colour.foreground, colour.background));
    console.SetForeground(colour.foreground);
    console.SetBackground(colour.background);
    draw();
    const KeyOutcome outcome = ReadChoiceKey(
        console, [&colour](Key key) { StepColour(colour.foreground, colour.background, key); });
    if (outcome != KeyOutcome::kGoOn) return outcome == KeyOutcome::kConfirmed;
  }
}

// The alignment choice on the bracketed sample name; false when Esc was pressed.
bool AlignmentStep(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults) {
  Console& console = steps.console;
  const std::string instruction = Cp437FromUtf8(StepInstruction(WindowStep::kAlignment));
  StatusPrompt(console, instruction, "");
  steps.snapshot.SaveScreen(console);
  if (defaults != nullptr) e.NameAlignment = defaults->NameAlignment;
  const std::string sample = BracketedName(steps.record, kLongSampleName);
  auto stepAlignment = [&e](Key key) { StepAlignment(e.NameAlignment, key); };
  for (;;) {
    steps.snapshot.RestoreScreen(console);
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
  if (defaults != nullptr) defaults->NameAlignment = e.NameAlignment;
  return true;
}

// The text colour choice on the "#" preview; false when Esc was pressed.
bool TextColourStep(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults) {
  if (defaults != nullptr) {
    e.TextForeground = defaults->TextForeground;
    e.TextBackground = defaults->TextBackground;
  }
  if (!ChooseColours(steps.console, StepInstruction(WindowStep::kTextColours),
                     {e.TextForeground, e.TextBackground},
                     [&] { DrawWindowPreview(steps.console, e); }))
    return false;
  if (defaults != nullptr) {
    defaults->TextForeground = e.TextForeground;
    defaults->TextBackground = e.TextBackground;
  }
  return true;
}

// The name colour choice on the name field filled with w's digit; false when Esc was pressed.
bool NameColourStep(WindowSteps& steps, WindowLayout& e, int w, LastUsedChoices* defaults) {
  steps.snapshot.SaveScreen(steps.console);
  if (defaults != nullptr) {
    e.NameForeground = defaults->NameForeground;
    e.NameBackground = defaults->NameBackground;
  }
  if (!ChooseColours(steps.console, StepInstruction(WindowStep::kNameColours),
                     {e.NameForeground, e.NameBackground},
                     [&] { DrawNamePreview(steps.console, e, w); })) {
    if (defaults == nullptr) steps.snapshot.RestoreScreen(steps.console);
    return false;
  }
  if (defaults != nullptr) {
    defaults->NameForeground = e.NameForeground;
    defaults->NameBackground = e.NameBackground;
  }
  steps.snapshot.RestoreScreen(steps.console);
  return true;
}

// Asks for a position under an instruction; false when Esc was pressed.
bool PickPosition(Console& console, std::string_view instruction, const std::string& info,
                  uint8_t& column, uint8_t& row) {
  StatusPrompt(console, Cp437FromUtf8(instruction), info);
  return PositionPicker(console, column, row);
}

// Steps 1-7 for one window; false when Esc was pressed at any of them.
bool EditWindow(WindowSteps& steps, WindowLayout& e, int s, int w, LastUsedChoices* defaults) {
  Console& console = steps.console;
  const std::string info = "Chatsituation " + std::to_string(s) + ", Fenster " + std::to_string(w);

  if (!PickPosition(console, StepInstruction(WindowStep::kTopLeft), info, e.Left, e.Top))
    return false;
  if (defaults != nullptr) {
    e.Right = e.Left;
    e.Bottom = e.Top;
  }
  if (!PickPosition(console, StepInstruction(WindowStep::kBottomRight), info, e.Right, e.Bottom))
    return false;
  if (!TextColourStep(steps, e, defaults)) return false;

  if (!PickPosition(console, StepInstruction(WindowStep::kNameStart), info, e.NameStart, e.NameRow))
    return false;
  if (defaults != nullptr) e.NameEnd = e.NameStart;
  uint8_t discardedRow = e.NameRow;
  if (!PickPosition(console, StepInstruction(WindowStep::kNameEnd), info, e.NameEnd, discardedRow))
    return false;
  if (!NameColourStep(steps, e, w, defaults)) return false;
  return AlignmentStep(steps, e, defaults);
}

// Runs one step; without defaults an Esc puts the window back as it was.
template <typename Step>
bool KeepOnEscape(WindowLayout& e, LastUsedChoices* defaults, Step step) {
  const WindowLayout before = e;
  if (step()) return true;
  if (defaults == nullptr) e = before;
  return false;
}

}  // namespace

const char* StepInstruction(WindowStep step) {
  switch (step) {
    case WindowStep::kTopLeft:
      return "Wähle die Position der linken oberen Ecke des Fensters.";
    case WindowStep::kBottomRight:
      return "Wähle die Position der rechten unteren Ecke des Fensters.";
    case WindowStep::kTextColours:
      return "Wähle die Farbe der Schrift mit den Cursortasten.";
    case WindowStep::kNameStart:
      return "Wähle den Anfang des Namensfeldes.";
    case WindowStep::kNameEnd:
      return "Wähle das Ende des Namensfeldes.";
    case WindowStep::kNameColours:
      return "Wähle die Farbe des Namensfeldes mit den Cursortasten.";
    case WindowStep::kAlignment:
      return "Wähle die Ausrichtung des Namensfeldes.";
  }
  return "";
}

std::string ColourReadOut(uint8_t foreground, uint8_t background) {
  return "(v:" + std::to_string(foreground) + ",h:" + std::to_string(background) + ")";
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

void StepAlignment(uint8_t& alignment, Key key) {
  if (key.Is(Scan::kLeft) && alignment > static_cast<uint8_t>(Alignment::kLeft)) --alignment;
  if (key.Is(Scan::kRight) && alignment < static_cast<uint8_t>(Alignment::kRight)) ++alignment;
}

bool RunWindowSteps(WindowSteps& steps, WindowLayout& e, int s, int w, LastUsedChoices* defaults) {
  return KeepOnEscape(e, defaults, [&] { return EditWindow(steps, e, s, w, defaults); });
}

bool ChooseTextColours(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults) {
  return KeepOnEscape(e, defaults, [&] { return TextColourStep(steps, e, defaults); });
}

bool ChooseNameColours(WindowSteps& steps, WindowLayout& e, int w, LastUsedChoices* defaults) {
  return KeepOnEscape(e, defaults, [&] { return NameColourStep(steps, e, w, defaults); });
}

bool ChooseAlignment(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults) {
  return KeepOnEscape(e, defaults, [&] { return AlignmentStep(steps, e, defaults); });
}

}  // namespace kb
