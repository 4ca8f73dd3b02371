#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kb {
namespace {

using Keys = std::vector<int>;

// Feeds the bytes in one go and returns every key byte decoded, with time left to run out.
Keys Decode(KeyDecoder& decoder, std::string_view bytes, bool letTimeRunOut = true) {
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c));
  if (letTimeRunOut) decoder.Elapse(KeyDecoder::kEscTimeMs);
  Keys keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

Keys Decode(std::string_view bytes) {
  KeyDecoder decoder;
  return Decode(decoder, bytes);
}

Keys Scan(int code) {
  return {0, code};
}

struct Encoding {
  const char* bytes;
  int scan;
};

// Every encoding of the keys without a character that common terminals send.
const Encoding kEncodings[] = {
    // xterm and friends in normal cursor mode
    {"\x1b[A", 72},
    {"\x1b[B", 80},
    {"\x1b[C", 77},
    {"\x1b[D", 75},
    {"\x1b[H", 71},
    {"\x1b[F", 79},
    // application cursor mode (SS3)
    {"\x1bOA", 72},
    {"\x1bOB", 80},
    {"\x1bOC", 77},
    {"\x1bOD", 75},
    {"\x1bOH", 71},
    {"\x1bOF", 79},
    // with Shift, Alt or Ctrl
    {"\x1b[1;5A", 72},
    {"\x1b[1;2B", 80},
    {"\x1b[1;3C", 77},
    {"\x1b[1;6D", 75},
    {"\x1b[1;5H", 71},
    {"\x1b[1;2F", 79},
    {"\x1bO5A", 72},
    {"\x1b[3;5~", 83},
    {"\x1b[5;2~", 73},
    // VT220 editing keys
    {"\x1b[1~", 71},
    {"\x1b[2~", 82},
    {"\x1b[3~", 83},
    {"\x1b[4~", 79},
    {"\x1b[5~", 73},
    {"\x1b[6~", 81},
    // rxvt
    {"\x1b[7~", 71},
    {"\x1b[8~", 79},
    {"\x1b[7$", 71},
    {"\x1b[8^", 79},
    {"\x1b[2$", 82},
    {"\x1b[3^", 83},
    {"\x1b[5@", 73},
    {"\x1b[a", 72},
    {"\x1b[b", 80},
    {"\x1b[c", 77},
    {"\x1b[d", 75},
    {"\x1bOa", 72},
    {"\x1bOd", 75},
    // function keys: xterm SS3 F1-F4, CSI with modifiers, VT220 numbers
    {"\x1bOP", 59},
    {"\x1bOQ", 60},
    {"\x1bOR", 61},
    {"\x1bOS", 62},
    {"\x1b[1;2P", 59},
    {"\x1b[1;5S", 62},
    {"\x1b[11~", 59},
    {"\x1b[12~", 60},
    {"\x1b[13~", 61},
    {"\x1b[14~", 62},
    {"\x1b[15~", 63},
    {"\x1b[17~", 64},
    {"\x1b[18~", 65},
    {"\x1b[19~", 66},
    {"\x1b[20~", 67},
    {"\x1b[21~", 68},
    {"\x1b[23~", 133},
    {"\x1b[24~", 134},
    {"\x1b[15;5~", 63},
    {"\x1b[24;2~", 134},
    // Linux console F1-F5
    {"\x1b[[A", 59},
    {"\x1b[[B", 60},
    {"\x1b[[C", 61},
    {"\x1b[[D", 62},
    {"\x1b[[E", 63},
    // Shift-Tab
    {"\x1b[Z", 15},
};

TEST(KeyDecoderTest, DecodesEveryEncodingOfEveryKey) {
  for (const Encoding& e : kEncodings) {
    EXPECT_EQ(Decode(e.bytes), Scan(e.scan)) << "bytes " << std::string(e.bytes + 1);
  }
}

TEST(KeyDecoderTest, DecodesEveryEncodingWithoutWaitingForTime) {
  // A complete sequence is a key at once; no time-out is needed and none is pending.
  for (const Encoding& e : kEncodings) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, e.bytes, false), Scan(e.scan)) << std::string(e.bytes + 1);
    EXPECT_EQ(decoder.MillisecondsUntilTimeout(), -1) << std::string(e.bytes + 1);
  }
}

TEST(KeyDecoderTest, DecodesEveryEncodingWhenSplitAcrossReads) {
  for (const Encoding& e : kEncodings) {
    KeyDecoder decoder;
    Keys keys;
    for (const char* p = e.bytes; *p != 0; ++p) {
      decoder.Feed(static_cast<uint8_t>(*p));
      decoder.Elapse(KeyDecoder::kEscTimeMs - 1);  // the next part comes just in time
      while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
    }
    EXPECT_EQ(keys, Scan(e.scan)) << std::string(e.bytes + 1);
  }
}

TEST(KeyDecoderTest, BackToBackSequencesAreKeyForKey) {
  std::string burst;
  Keys expected;
  for (int i = 0; i < 50; ++i) {
    burst += (i % 2 == 0) ? "\x1b[C" : "\x1bOB";
    const Keys key = Scan(i % 2 == 0 ? 77 : 80);
    expected.insert(expected.end(), key.begin(), key.end());
  }
  EXPECT_EQ(Decode(burst), expected);
}

TEST(KeyDecoderTest, ControlKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  };
  const Case cases[] = {
      {"CR", "\r", {13}},
      {"LF", "\n", {13}},
      {"CR LF is one Enter", "\r\n", {13}},
      {"LF CR are two", "\n\r", {13, 13}},
      {"CR CR LF", "\r\r\n", {13, 13}},
      {"CR LF CR LF", "\r\n\r\n", {13, 13}},
      {"DEL", "\x7f", {8}},
      {"BS", "\x08", {8}},
      {"Tab", "\t", {9}},
      {"Ctrl-A", "\x01", {1}},
      {"NUL dropped", std::string("a\0b", 3), {'a', 'b'}},
      {"letters", "Ab1 ~", {'A', 'b', '1', ' ', '~'}},
      {"Enter after a key sequence", "\x1b[A\r", {0, 72, 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoderTest, EscBoundary) {
  KeyDecoder decoder;
  decoder.Feed(27);
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), 25);
  decoder.Elapse(24);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), 1);
  decoder.Elapse(1);
  ASSERT_TRUE(decoder.HasKey());
  EXPECT_EQ(decoder.TakeKey(), 27);
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), -1);
}

TEST(KeyDecoderTest, TimeCountsFromTheLastByte) {
  // 20 ms before "[" and 20 ms before "A": 40 ms in all, but never 25 ms without a byte.
  KeyDecoder decoder;
  decoder.Feed(27);
  decoder.Elapse(20);
  decoder.Feed('[');
  decoder.Elapse(20);
  decoder.Feed('A');
  EXPECT_EQ(Decode(decoder, "", false), Scan(72));
}

TEST(KeyDecoderTest, EscThenLateBytesAreEscAndCharacters) {
  KeyDecoder decoder;
  decoder.Feed(27);
  decoder.Elapse(25);
  EXPECT_EQ(Decode(decoder, "[A"), (Keys{27, '[', 'A'}));
}

TEST(KeyDecoderTest, ElapseInSmallStepsAddsUp) {
  KeyDecoder decoder;
  decoder.Feed(27);
  for (int i = 0; i < 24; ++i) decoder.Elapse(1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Elapse(1);
  EXPECT_EQ(Decode(decoder, "", false), Keys{27});
}

TEST(KeyDecoderTest, EscCombinations) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  };
  const Case cases[] = {
      {"two Esc", "\x1b\x1b", {27, 27}},
      {"Esc then a cursor key", "\x1b\x1b[A", {27, 0, 72}},
      {"Esc then Enter", "\x1b\r", {27, 13}},
      {"Alt with a letter is dropped", "\x1bxy", {'y'}},
      {"Alt with an umlaut is dropped", "\x1b\xc3\xa4z", {'z'}},
      {"Alt with Backspace is dropped", "\x1b\x7fz", {'z'}},
      {"Esc in a sequence starts a new one", "\x1b[1\x1b[B", {0, 80}},
      {"a control byte breaks a sequence off", "\x1b[1\r", {13}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  const char* sequences[] = {
      "\x1b[E",                      // keypad 5
      "\x1b[99~",                    // no such key
      "\x1b[~",                      // no number
      "\x1b[?1;2c",                  // a device attribute reply
      "\x1b[>0;95;0c",               // a secondary reply
      "\x1b[97;5u",                  // a key in a keyboard protocol never asked for
      "\x1b[1 q",                    // an intermediate byte
      "\x1b[[Z",                     // Linux form of no key
      "\x1bOZ",                      // SS3 of no key
      "\x1b[200~",                   // paste start marker
      "\x1b[201~",                   // paste end marker
      "\x1b[1;2;3;4;5;6;7;8;9;10A",  // too long to be a key
  };
  for (const char* s : sequences) {
    EXPECT_EQ(Decode(std::string(s) + "x"), Keys{'x'}) << std::string(s + 1);
  }
}

TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedAtTimeout) {
  for (const char* s : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b[2"}) {
    KeyDecoder decoder;
    EXPECT_EQ(Decode(decoder, s), Keys{}) << std::string(s + 1);
    EXPECT_EQ(Decode(decoder, "q"), Keys{'q'}) << std::string(s + 1);
  }
}

TEST(KeyDecoderTest, PasteDeliversTheTextInside) {
  EXPECT_EQ(Decode("\x1b[200~Ab\xc3\xbc\r\n\x1b[201~"), (Keys{'A', 'b', 129, 13}));
}

TEST(KeyDecoderTest, Utf8ToCp437) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  };
  const Case cases[] = {
      {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", {132, 148, 129, 225}},
      {"capital umlauts", "\xc3\x84\xc3\x96\xc3\x9c", {142, 153, 154}},
      {"box drawing, three bytes", "\xe2\x95\x94", {201}},
      {"euro sign is not in CP437",
       "a\xe2\x82\xac"
       "b",
       {'a', 'b'}},
      {"emoji, four bytes, dropped",
       "a\xf0\x9f\x98\x80"
       "b",
       {'a', 'b'}},
      {"C1 control as UTF-8 dropped",
       "a\xc2\x9b"
       "b",
       {'a', 'b'}},
      {"stray continuation dropped",
       "a\x80\xbf"
       "b",
       {'a', 'b'}},
      {"overlong dropped",
       "a\xc0\xaf\xe0\x80\xaf"
       "b",
       {'a', 'b'}},
      {"surrogate dropped",
       "a\xed\xa0\x80"
       "b",
       {'a', 'b'}},
      {"beyond Unicode dropped",
       "a\xf4\x90\x80\x80\xf5\x80"
       "b",
       {'a', 'b'}},
      {"broken by ASCII",
       "\xc3"
       "a",
       {'a'}},
      {"broken by Esc sequence", "\xe2\x95\x1b[A", {0, 72}},
      {"raw latin-1 byte dropped",
       "a\xe4"
       "b",
       {'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoderTest, Utf8SplitAcrossReadsWaitsWithoutTimeout) {
  KeyDecoder decoder;
  decoder.Feed(0xC3);
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), -1);
  decoder.Elapse(1000);
  decoder.Feed(0xA4);
  EXPECT_EQ(Decode(decoder, "", false), Keys{132});
}

TEST(KeyDecoderTest, CtrlCIsABreakNotAKey) {
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder,
                   "a\x03"
                   "b"),
            (Keys{'a', 'b'}));
  EXPECT_TRUE(decoder.TakeBreak());
  EXPECT_FALSE(decoder.TakeBreak());
}

TEST(KeyDecoderTest, CtrlCIsNeverSwallowedBySequences) {
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xc3", "\xe2\x95"}) {
    // A lone Esc before the Ctrl-C still counts as Esc; nothing else is made of the prefix.
    KeyDecoder decoder;
    const Keys expected = prefix == std::string_view("\x1b") ? Keys{27} : Keys{};
    EXPECT_EQ(Decode(decoder, std::string(prefix) + "\x03"), expected) << prefix + 1;
    EXPECT_TRUE(decoder.TakeBreak()) << prefix + 1;
  }
}

TEST(KeyDecoderTest, CtrlZIsASuspendNotAKey) {
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder,
                   "\x1a"
                   "b"),
            Keys{'b'});
  EXPECT_TRUE(decoder.TakeSuspend());
  EXPECT_FALSE(decoder.TakeSuspend());
  EXPECT_FALSE(decoder.TakeBreak());
}

TEST(KeyDecoderTest, KeypadInApplicationMode) {
  EXPECT_EQ(Decode("\x1bOp\x1bOy\x1bOM\x1bOk\x1bOm"), (Keys{'0', '9', 13, '+', '-'}));
}

TEST(KeyDecoderTest, DiscardKeysForgetsDecodedKeysOnly) {
  KeyDecoder decoder;
  Decode(decoder, "ab", false);
  decoder.Feed(27);
  decoder.Feed('[');
  decoder.DiscardKeys();
  EXPECT_EQ(Decode(decoder, "A", false), Scan(72));
}

}  // namespace
}  // namespace kb
