#include "preview/navigator.h"

#include "base/cp437.h"
#include "chat/composer.h"
#include "console/program_exit.h"
#include "widgets/colours.h"
#include "widgets/painter.h"

namespace kb {
namespace {

// Fills row 25 with the navigation text on light grey and leaves the cursor behind the text.
void DrawNavigationLine(Console& console, int s, int maxUsers) {
  const std::string text = NavigationText(s, maxUsers);
  Painter(console).PaintRow(kMenuRow, text, colours::kStatusRow);
  const int end = static_cast<int>(text.size()) + 1;
  console.MoveCursor(static_cast<uint8_t>(end > kColumns ? kColumns : end), kMenuRow);
}

// Leaves nothing behind: the terminal keeps the last screen, and a chat picture there is noise.
void ClearForTheEnd(Console& console) {
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
}

}  // namespace

std::string NavigationText(int s, int maxUsers) {
  // The arrows are the CP437 glyphs of bytes 26 and 27, which the UTF-8 conversion leaves out.
  return " Situation " + std::to_string(s) + " von " + std::to_string(maxUsers) + "  \x1a/\x1b" +
         Cp437FromUtf8(" blättern, 1-9/0 wählen, Esc/q beenden");
}

int NextSituation(int s, int maxUsers, Key key) {
  if (key.IsCharacter(kEscByte) || key.IsCharacter('q') || key.IsCharacter('Q')) return 0;
  if (key.IsExtended()) {
    if ((key.Is(Scan::kRight) || key.Is(Scan::kPageDown)) && s < maxUsers) return s + 1;
    if ((key.Is(Scan::kLeft) || key.Is(Scan::kPageUp)) && s > 1) return s - 1;
    return s;
  }
  const int chosen = DigitSituation(key);
  return chosen >= 1 && chosen <= maxUsers ? chosen : s;
}

int BrowseSituations(Console& console, int maxUsers, const std::function<void(int)>& show) {
  int s = 1;
  int shown = 0;
  for (;;) {
    if (s != shown) {
      show(s);
      shown = s;
    }
    DrawNavigationLine(console, s, maxUsers);
    const int next = NextSituation(s, maxUsers, ReadKey(console));
    if (next == 0) return s;
    s = next;
  }
}

BrowseOutcome BrowseTemplate(Console& console, const TemplateRecord& record,
                             const std::string& name) {
  SituationComposer composer(console, record, name);
  // Ctrl-C ends the preview like Esc, only with its own exit code: no "^C" on the screen.
  console.SetBreakMark(false);
  try {
    BrowseSituations(console, record.MaxUsers, [&](int s) { composer.Compose(s); });
  } catch (const ProgramExit& exit) {
    ClearForTheEnd(console);
    return {exit.code, {}};
  } catch (const RuntimeFailure& failure) {
    return {kExitRuntimeFailure, failure.what()};
  }
  ClearForTheEnd(console);
  return {0, {}};
}

}  // namespace kb
