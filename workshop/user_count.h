#pragma once

#include <string>
#include <vector>

#include "chat/played_screens.h"
#include "template/record.h"

namespace kb {

// Whether situation s's windows already hold a layout worth keeping: the check finds no Fehler
// about them, and no two of them share a cell (the default entries all stand on one cell).
bool HoldsLayout(const TemplateRecord& record, int s);

// A template set to another number of users: the record, the numbers before and after, the
// situations it added that were laid out anew, and those of them whose screen does not fit.
struct UserCountChange {
  TemplateRecord record;
  int from = 0;
  int to = 0;
  std::vector<int> arranged;
  std::vector<int> unfit;
};

// The record for `users` users (2-10): MaxUsers set, every other byte kept when it is lowered;
// when it is raised, each situation it adds gets L's layout on its screen unless its entries
// hold a layout already (a colour or alignment out of range then takes the default entry's).
UserCountChange ChangeUserCount(const TemplateRecord& record, int users, PlayedScreens& screens);

// What row 25 says about the change (CP437): the numbers, and the situations laid out and the
// screens missing or too long, or the situations kept in the file.
std::string UserCountMessage(const UserCountChange& change, PlayedScreens& screens);

}  // namespace kb
