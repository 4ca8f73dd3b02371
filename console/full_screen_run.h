#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// How a full-screen run ended: its exit code and the lines (UTF-8) for standard error.
struct FullScreenRun {
  int code = 0;
  std::vector<std::string> reports;
};

// The part of a program that runs on the console, once the host has taken over the screen.
using FullScreenBody = std::function<FullScreenRun(Console&)>;

}  // namespace kb
