/*
 * Changes the user count on a copy of the record and words the outcome in German. Raising walks
 * the added situations upwards, keeps the layouts that pass HoldsLayout and arranges the rest,
 * while lowering or an equal count skips the walk. The message asks the screens again, so it needs
 * the ones the change was made with.
 */
#include "workshop/user_count.h"

#include <algorithm>

#include "chat/check.h"
#include "workshop/arrange.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// Situations as German text, runs of three and more as a range: "Situation 4", "Situation 4
// und 5", "Situation 3 bis 10", "Situation 4, 5 und 8 bis 10".
std::string SituationList(const std::vector<int>& situations) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < situations.size();) {
    // Expects ascending numbers: 4, 5, 8, 9, 10 gives the parts "4", "5" and "8 bis 10", since a
    // run needs last to be at least i + 2.
    size_t last = i;
    while (last + 1 < situations.size() && situations[last + 1] == situations[last] + 1) ++last;
    if (last >= i + 2) {
      parts.push_back(std::to_string(situations[i]) + " bis " + std::to_string(situations[last]));
    } else {
      for (size_t k = i; k <= last; ++k) parts.push_back(std::to_string(situations[k]));
    }
    i = last + 1;
  }
  std::string text = "Situation ";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " und " : ", ";
    text += parts[i];
  }
  return text;
}

// The situations from first to last.
std::vector<int> Situations(int first, int last) {
  std::vector<int> situations;
  for (int s = first; s <= last; ++s) situations.push_back(s);
  return situations;
}

// The entry with each colour and the alignment that lie outside their ranges set to the default
// entry's, so that a situation laid out anew has no Fehler.
WindowLayout WithLegalColours(WindowLayout e) {
  if (e.TextForeground > 15) e.TextForeground = kDefaultWindow.TextForeground;
  if (e.TextBackground > 7) e.TextBackground = kDefaultWindow.TextBackground;
  if (e.NameForeground > 15) e.NameForeground = kDefaultWindow.NameForeground;
  if (e.NameBackground > 7) e.NameBackground = kDefaultWindow.NameBackground;
  if (e.NameAlignment < 1 || e.NameAlignment > 3) e.NameAlignment = kDefaultWindow.NameAlignment;
  return e;
}

}  // namespace

bool HoldsLayout(const TemplateRecord& record, int s) {
  TemplateRecord alone = record;
  // The check sees a template for s users, whatever number the record itself holds.
  alone.MaxUsers = static_cast<uint8_t>(s);
  for (const Finding& finding : CheckRecord(alone))
    if (finding.situation == s && finding.kind == FindingKind::kError) return false;
  // Takes each pair once; with a single window there is none to compare.
  for (int w = 2; w <= s; ++w)
    for (int v = 1; v < w; ++v)
      if (WindowRect(WindowEntry(record, s, w)).Overlaps(WindowRect(WindowEntry(record, s, v))))
        return false;
  return true;
}

UserCountChange ChangeUserCount(const TemplateRecord& record, int users, PlayedScreens& screens) {
  // A wish for 12 users becomes 10, but the old number is kept as the record has it.
  UserCountChange change{record, record.MaxUsers, std::clamp(users, kMinUsers, kMaxUsers), {}, {}};
  change.record.MaxUsers = static_cast<uint8_t>(change.to);
  for (int s = change.from + 1; s <= change.to; ++s) {
    // Noted before the layout is tested, so a situation that keeps its layout can be listed too.
    if (screens.Fit(s) != ScreenFit::kFits) change.unfit.push_back(s);
    if (HoldsLayout(change.record, s)) continue;
    for (int w = 1; w <= s; ++w)
      WindowEntry(change.record, s, w) = WithLegalColours(WindowEntry(change.record, s, w));
    // Each pass builds on the record of the one before, so earlier arrangements are kept.
    change.record = ArrangeOnScreen(change.record, s, screens).record;
    change.arranged.push_back(s);
  }
  return change;
}

std::string UserCountMessage(const UserCountChange& change, PlayedScreens& screens) {
  std::string text = std::to_string(change.to) + " User statt " + std::to_string(change.from);
  // From 5 to 3 the kept situations are 4 and 5, hence "bleiben"; from 3 to 2 only 3 is kept,
  // hence "bleibt".
  if (change.to < change.from)
    return text + "; " + SituationList(Situations(change.to + 1, change.from)) +
           (change.from > change.to + 1 ? " bleiben" : " bleibt") + " erhalten.";
  if (!change.arranged.empty()) text += "; " + SituationList(change.arranged) + " angeordnet";
  if (change.unfit.size() == 1) {
    const int s = change.unfit.front();
    text += "; " + ScreenFileName(screens.Name(), s) +
            (screens.Fit(s) == ScreenFit::kMissing ? " fehlt" : " zu lang") + " (P)";
  } else if (!change.unfit.empty()) {
    text += "; Fehler bei " + std::to_string(change.unfit.size()) + " Bildschirmen (P)";
  }
  return text + ".";
}

}  // namespace kb
