#pragma once

#include <functional>
#include <string>

#include "chat/situation_key.h"
#include "console/console.h"
#include "console/key.h"
#include "template/record.h"

namespace kb {

// The German text of row 25: which situation is shown and how to step.
std::string NavigationText(int s, int maxUsers);

// The situation a key leads to from situation s, 0 for a key that ends the preview.
int NextSituation(int s, int maxUsers, Key key);

// Shows situations from 1 on, stepping by key, until Esc or q; returns the situation shown last.
// show(s) draws situation s on the console; the browser adds row 25.
int BrowseSituations(Console& console, int maxUsers, const std::function<void(int)>& show);

// How an interactive preview ended: exit code and, for a run-time failure, its report.
struct BrowseOutcome {
  int code = 0;
  std::string failure;
};

// Runs the interactive preview of a template on the console, up to Esc, q or Ctrl-C.
BrowseOutcome BrowseTemplate(Console& console, const TemplateRecord& record,
                             const std::string& name);

}  // namespace kb
