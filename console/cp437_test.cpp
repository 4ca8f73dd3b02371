#include "console/cp437.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(Cp437Test, GlyphsOfControlBytesAndTheBlankEnds) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  for (const Case& c : {Case{0, " "},
                        {1, "\xe2\x98\xba"},
                        {26, "\xe2\x86\x92"},
                        {'A', "A"},
                        {127, "\xe2\x8c\x82"},
                        {132, "\xc3\xa4"},
                        {225, "\xc3\x9f"},
                        {255, " "}})
    EXPECT_EQ(Cp437Glyph(c.byte), c.utf8) << int{c.byte};
}

TEST(Cp437Test, EveryHighByteComesBackFromItsCodePoint) {
  for (int b = 128; b < 256; ++b)
    EXPECT_EQ(Cp437FromCodePoint(Cp437CodePoint(static_cast<uint8_t>(b))), b) << b;
  EXPECT_EQ(Cp437FromCodePoint(U'\x1b'), 27);    // below 128 a code point is its own byte
  EXPECT_EQ(Cp437FromCodePoint(U'\u263a'), -1);  // a control byte's symbol is not typed
  EXPECT_EQ(Cp437FromCodePoint(U'\u20ac'), -1);  // the euro sign is not in the code page
}

TEST(Cp437Test, Utf8TextBecomesCp437AndWhatIsMissingIsDropped) {
  EXPECT_EQ(Cp437FromUtf8("Gr\xc3\xbc\xc3\x9f"
                          "e"),
            "Gr\x81\xe1"
            "e");
  EXPECT_EQ(Cp437FromUtf8("\xe2\x96\xa0 Ende \xe2\x82\xac"), "\xfe Ende ");
  EXPECT_EQ(Cp437FromUtf8("a\xc3"), "a");  // a cut-off character
}

}  // namespace
}  // namespace kb
