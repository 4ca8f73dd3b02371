#pragma once

#include "console/key.h"

namespace kb {

// The situation a digit key selects (1-9, 0 for 10), or 0 for any other key.
int DigitSituation(Key key);

}  // namespace kb
