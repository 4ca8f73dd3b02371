/*
 * Checks the farewell's bytes by sending them through a pipe, and compares them with what a
 * separate TerminalOutput encodes for the same screen. Nothing may be written until a screen is
 * kept; after that only the latest one counts.
 */
#include "terminal/crash_farewell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace kb {
namespace {

// A screen that shows the text in row `row` in the given attribute, the rest blank.
Screen ScreenWith(std::string_view text, int row, uint8_t attribute) {
  Screen cells;
  cells.Fill(BlankCell());
  for (size_t k = 0; k < text.size(); ++k)
    cells.At(row, static_cast<int>(k) + 1) = Cell(static_cast<uint8_t>(text[k]), attribute);
  return cells;
}

// Everything the farewell writes, read back through a pipe.
std::string Written(CrashFarewell& farewell) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  // Written in full before anything is read, so the farewell must fit into the pipe's buffer or
  // this call would block.
  farewell.WriteTo(ends[1]);
  // With the writing end left open, the read loop would never see the end of the data.
  close(ends[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  return bytes;
}

TEST(CrashFarewellTest, WritesNothingBeforeTheFirstScreen) {
  CrashFarewell farewell(false, "\x1b[?1000l");
  EXPECT_EQ(Written(farewell), "");
}

TEST(CrashFarewellTest, PrintsTheLastOfSeveralKeptScreens) {
  for (const bool trueColour : {false, true}) {
    SCOPED_TRACE(trueColour ? "24-bit colour" : "16 colours");
    CrashFarewell farewell(trueColour, "\x1b[?1000l");
    const Screen screens[] = {ScreenWith("Eins", 3, 0x1E), ScreenWith("Zwei und mehr", 7, 0x4F),
                              ScreenWith("Drei", 1, 0x07), ScreenWith("Viel Spa\xe1", 2, 0x0A)};
    // Four calls use the two copies in the order 0, 1, 0, 1, so the last screen replaces the
    // second.
    for (const Screen& screen : screens) farewell.Keep({screen, {5, 5}});
    TerminalOutput expected(trueColour);
    const std::string last(expected.Leave({screens[3], {5, 5}}));
    EXPECT_EQ(std::string(farewell.LastScreenBytes()), last);
    EXPECT_EQ(Written(farewell), "\x18\x1b[?1000l\x1b[0m\x1b[H\x1b[2J" + last);
    // Rows below the text are blank and are not printed, so the output ends with row 2.
    const char* row2 = trueColour
                           ? "\r\n\x1b[0;38;2;85;255;85;48;2;0;0;0mViel Spa\xc3\x9f\x1b[0m\r\n"
                           : "\r\n\x1b[0;92;40mViel Spa\xc3\x9f\x1b[0m\r\n";
    EXPECT_TRUE(last.ends_with(row2)) << last;
  }
}

}  // namespace
}  // namespace kb
