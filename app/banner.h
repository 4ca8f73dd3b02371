#pragma once

#include <string>

#include "console/console.h"

namespace kb {

// The two lines that name the program.
std::string BannerTitle();
std::string BannerSubtitle();

// The screen of the operator's abort: the banner lines on a cleared screen in normal text.
void ShowAbortScreen(Console& console);

}  // namespace kb
