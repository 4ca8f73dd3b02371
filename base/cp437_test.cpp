/*
 * Checks the code page conversions in both directions, mostly with small tables of bytes and
 * expected texts. The expected UTF-8 is largely written as escapes, so it can be compared byte by
 * byte, and the round-trip tests rely on the two directions being exact opposites where they claim
 * to be.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// Also proves that no code point occurs twice in the upper half: the search returns the first
// match, so the later byte of a pair would come back as the earlier one.
TEST(Cp437Test, EveryHighByteComesBackFromItsCodePoint) {
  for (int b = 128; b < 256; ++b)
    EXPECT_EQ(Cp437FromCodePoint(Cp437CodePoint(static_cast<uint8_t>(b))), b) << b;
  EXPECT_EQ(Cp437FromCodePoint(U'\x1b'), 27);    // below 128 a code point is its own byte
  EXPECT_EQ(Cp437FromCodePoint(U'\u263a'), -1);  // a control byte's symbol is not typed
  EXPECT_EQ(Cp437FromCodePoint(U'\u20ac'), -1);  // the euro sign is not in the code page
}

TEST(Cp437Test, Utf8TextBecomesCp437AndWhatIsMissingIsDropped) {
  // The final e stands in a literal of its own, because it is a hex digit and would otherwise be
  // read as part of the escape before it.
  EXPECT_EQ(Cp437FromUtf8("Gr\xc3\xbc\xc3\x9f"
                          "e"),
            "Gr\x81\xe1"
            "e");
  // The blank before the euro sign stays; only the sign itself is dropped.
  EXPECT_EQ(Cp437FromUtf8("\xe2\x96\xa0 Ende \xe2\x82\xac"), "\xfe Ende ");
  EXPECT_EQ(Cp437FromUtf8("a\xc3"), "a");  // a cut-off character
}

// Covers the two reasons for a refusal, a character the code page lacks and bytes that are not
// valid UTF-8. The empty text is valid and gives an empty result.
TEST(Cp437Test, ExactConversionRefusesWhatTheCodePageLacks) {
  struct Case {
    const char* utf8;
    std::optional<std::string> cp437;
  };
  for (const Case& c : {Case{"gr\xc3\xbcn", "gr\x81n"},
                        {"\xce\xa3\xc3\x9f", "\xe4\xe1"},
                        {"", ""},
                        {"euro\xe2\x82\xac", std::nullopt},
                        {"\xe2\x98\xba", std::nullopt},  // a control byte's symbol
                        {"gr\xfcn", std::nullopt},       // Latin-1, not UTF-8
                        {"gr\xc3", std::nullopt},        // cut off
                        {"\xc3(", std::nullopt}})
    EXPECT_EQ(Cp437FromUtf8Exactly(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437Test, Utf8OfCp437TextHasNoControlCharacters) {
  EXPECT_EQ(Utf8FromCp437("GR\x9aN.1 gr\x81n"), "GR\xc3\x9cN.1 gr\xc3\xbcn");
  // The length is given because the text contains a zero byte, where a plain literal would end.
  EXPECT_EQ(Utf8FromCp437(std::string("\x01\x1b\x7f\x00\xff", 5)),
            "\xe2\x98\xba\xe2\x86\x90\xe2\x8c\x82 \xc2\xa0");
  for (int b = 32; b < 256; ++b) {  // every glyph comes back as its byte
    // 127 becomes the house symbol, which like the symbols below 32 has no way back to its byte.
    if (b == 127) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp437FromUtf8Exactly(Utf8FromCp437(byte)), byte) << b;
  }
}

TEST(Cp437Test, CapitalsOfTheLettersWithTwoCases) {
  // The two texts run in parallel: the byte at each position of the first has its capital at the
  // same position of the second.
  const std::string small = "az\x81\x82\x84\x86\x87\x91\x94\xa4\xe5\xed";
  const std::string capital = "AZ\x9a\x90\x8e\x8f\x80\x92\x99\xa5\xe4\xe8";
  for (size_t i = 0; i < small.size(); ++i) {
    const auto letter = static_cast<uint8_t>(small[i]);
    const auto upper = static_cast<uint8_t>(capital[i]);
    EXPECT_EQ(Cp437Capital(letter), upper) << int{letter};
    EXPECT_EQ(Cp437Capital(upper), upper) << int{upper};
  }
  // The first four values are the direct neighbours of A to Z and a to z, which would change if a
  // range were one too wide.
  for (const int unchanged : {0x40, 0x5B, 0x60, 0x7B, 0x31, 0xE1, 0xA0, 0x98, 0xE6, 0xFF})
    EXPECT_EQ(Cp437Capital(static_cast<uint8_t>(unchanged)), unchanged) << unchanged;
}

}  // namespace
TEST(UpperCaseTextTest, OnlyLettersAToZ) {
  // The brace follows z directly in ASCII, and the umlauts have capitals in the code page that
  // this function must not use.
  std::string text = Cp437FromUtf8("müller1 äöß{");
  UpperCaseText(text);
  EXPECT_EQ(text, Cp437FromUtf8("MüLLER1 äöß{"));
}

}  // namespace kb
