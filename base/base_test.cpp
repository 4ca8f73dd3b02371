/*
 * Tests two basic helpers: the error type that joins a failed operation with a German cause, and
 * the UTF-8 decoder and encoder. The decoder takes one byte at a time and reports a result for
 * each, so DecodeAll shows the loop a caller has to write around it, and the round-trip test
 * reuses that loop for the encoder's output.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/system_error.h"
#include "base/utf8.h"

namespace kb {
namespace {

// The operation and the number stay available separately, while what() joins the operation and the
// cause with a colon.
TEST(SystemErrorTest, CarriesTheOperationAndTheErrorNumber) {
  const SystemError error("Lesefehler in der Ansi-Datei GR\xc3\x9cN.1", EIO);
  EXPECT_EQ(error.Operation(), "Lesefehler in der Ansi-Datei GR\xc3\x9cN.1");
  EXPECT_EQ(error.Error(), EIO);
  EXPECT_STREQ(error.what(), "Lesefehler in der Ansi-Datei GR\xc3\x9cN.1: Ein-/Ausgabefehler");
}

TEST(SystemErrorTest, UsualCausesAreGermanAndRareOnesTheSystemText) {
  struct Case {
    int error;
    const char* cause;
  };
  // The literals are split before "ffnen" because a hexadecimal escape takes in every hex digit
  // that follows, and f is one.
  for (const Case& c :
       {Case{ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {EACCES, "keine Berechtigung"},
        {EPERM, "keine Berechtigung"},
        {ENOSPC, "kein Platz mehr auf dem Datentr\xc3\xa4ger"},
#ifdef EDQUOT
        {EDQUOT, "kein Platz mehr auf dem Datentr\xc3\xa4ger (Kontingent ersch\xc3\xb6pft)"},
#endif
        {EROFS, "Dateisystem ist schreibgesch\xc3\xbctzt"},
        {EISDIR, "ist ein Verzeichnis"},
        {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis"},
        {EIO, "Ein-/Ausgabefehler"},
        {EMLINK, "zu viele Links auf die Datei"},
        {ELOOP, "zu viele symbolische Links im Pfad"},
        {ENAMETOOLONG, "Name zu lang"},
        {EMFILE, "zu viele offene Dateien"},
        {ENFILE, "zu viele offene Dateien"},
        {EFBIG, "Datei zu gro\xc3\x9f"},
        {EXDEV, "liegt auf einem anderen Dateisystem"}})
    EXPECT_EQ(DescribeSystemError("Kann X.VLX nicht \xc3\xb6"
                                  "ffnen",
                                  c.error),
              std::string("Kann X.VLX nicht \xc3\xb6"
                          "ffnen: ") +
                  c.cause)
        << c.error;
}

// Decodes a whole text, the way the key decoder and the text conversion feed it.
std::u32string DecodeAll(std::string_view bytes, int& broken) {
  Utf8Decoder decoder;
  std::u32string out;
  broken = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char32_t cp = 0;
    switch (decoder.Feed(static_cast<uint8_t>(bytes[i]), cp)) {
      case Utf8Decoder::Result::kDone:
        out.push_back(cp);
        break;
      case Utf8Decoder::Result::kBroken:
        ++broken;
        break;
      case Utf8Decoder::Result::kRejected:
        // A rejected byte ends the broken character but does not belong to it. Stepping back feeds
        // it again: for "\xc3x" the x is rejected at index 1, counted as one broken character,
        // then fed once more and decoded as x.
        ++broken;
        --i;
        break;
      // A character still pending when the text ends is neither put out nor counted as broken.
      case Utf8Decoder::Result::kPending:
        break;
    }
  }
  return out;
}

TEST(Utf8DecoderTest, DecodesValidTextAndCountsEveryBrokenCharacter) {
  struct Case {
    std::string_view bytes;
    std::u32string expected;
    int broken;
  };
  // An overlong form, a surrogate or a value that is too large counts once for its whole sequence,
  // whereas 0xC0 is broken by itself, so the 0xAF after it counts as a second one.
  const Case cases[] = {
      {"gr\xc3\xbcn", U"gr\u00fcn", 0},
      {"\xe2\x98\xba\xf0\x9f\x98\x80", U"\u263a\U0001F600", 0},
      {"\xc0\xaf", U"", 2},          // a lead byte that cannot start a character
      {"\xe0\x80\xaf", U"", 1},      // overlong
      {"\xed\xa0\x80", U"", 1},      // a surrogate
      {"\xf4\x90\x80\x80", U"", 1},  // above U+10FFFF
      {"\xc3x", U"x", 1},            // cut off: the next byte counts on its own
      {"\x80"
       "a",
       U"a", 1},  // a stray continuation byte
  };
  for (const Case& c : cases) {
    int broken = 0;
    EXPECT_EQ(DecodeAll(c.bytes, broken), c.expected) << c.bytes;
    EXPECT_EQ(broken, c.broken) << c.bytes;
  }
}

TEST(Utf8EncoderTest, RoundTripsThroughTheDecoder) {
  // One code point for each encoded length, from one to four bytes.
  for (const char32_t cp : {U'A', U'\u00fc', U'\u2302', U'\U0001F600'}) {
    const Utf8Bytes bytes = EncodeUtf8(cp);
    int broken = 0;
    // The length is passed along with the bytes, so the view does not depend on a terminating
    // zero.
    EXPECT_EQ(DecodeAll(std::string_view(bytes.bytes, bytes.length), broken),
              std::u32string(1, cp));
    EXPECT_EQ(broken, 0);
  }
}

}  // namespace
}  // namespace kb
