#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kb {
namespace {

// Decoded keys as the DOS key bytes of the two-step read (0 before a scan code); -1 stands for
// a mouse event.
using Keys = std::vector<int>;

// Takes every decoded event and appends its DOS key bytes.
void TakeAll(KeyDecoder& decoder, Keys& keys) {
  while (decoder.HasEvent()) {
    const Event event = decoder.TakeEvent();
    const Key* key = std::get_if<Key>(&event);
    if (key == nullptr) {
      keys.push_back(-1);
    } else if (key->IsExtended()) {
      keys.push_back(0);
      keys.push_back(key->ScanCode());
    } else {
      keys.push_back(key->Character());
    }
  }
}

// Feeds the bytes in one go and returns every key byte decoded, with time left to run out.
Keys Decode(KeyDecoder& decoder, std::string_view bytes, bool letTimeRunOut = true) {
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c));
  if (letTimeRunOut) decoder.Elapse(KeyDecoder::kEscTimeMs);
  Keys keys;
  TakeAll(decoder, keys);
  return keys;
}

Keys Decode(std::string_view bytes) {
  KeyDecoder decoder;
  return Decode(decoder, bytes);
}

Keys Decode(std::string_view bytes, const InputOptions& options) {
  KeyDecoder decoder(options);
  return Decode(decoder, bytes);
}

Keys Scan(int code) {
  return {0, code};
}

constexpr InputOptions kWorkshop{true, true, true};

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
      TakeAll(decoder, keys);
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
  EXPECT_FALSE(decoder.HasEvent());
  EXPECT_EQ(decoder.MillisecondsUntilTimeout(), 1);
  decoder.Elapse(1);
  ASSERT_TRUE(decoder.HasEvent());
  EXPECT_EQ(decoder.TakeEvent(), Event(Key::Character(27)));
  EXPECT_FALSE(decoder.HasEvent());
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
  EXPECT_FALSE(decoder.HasEvent());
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

// Where the mouse is on, Esc Esc typed together is one Esc (GNU screen holds a lone Esc back
// until the next key); an Esc that starts a sequence still does.
TEST(KeyDecoderTest, EscEscIsOneEscWhereTheMouseIsOn) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
  };
  const Case cases[] = {
      {"Esc Esc", "\x1b\x1b", {27}},
      {"three Esc", "\x1b\x1b\x1b", {27, 27}},
      {"four Esc", "\x1b\x1b\x1b\x1b", {27, 27}},
      {"Esc then a cursor key", "\x1b\x1b[A", {27, 0, 72}},
      {"Esc Esc then Enter", "\x1b\x1b\r", {27, 13}},
  };
  InputOptions options;
  options.mouse = true;
  for (const Case& c : cases) {
    KeyDecoder decoder(options);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys) << c.name;
  }
  EXPECT_EQ(Decode("\x1b\x1b"), (Keys{27, 27}));  // the dialogue keeps both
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
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xc3", "\xe2\x95",
                             "\x1b[M", "\x1b[M !", "\x1b[<0;1"}) {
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

// Shift with a cursor key in every form terminals send it, and look-alikes that are no Shift.
const Encoding kShiftArrows[] = {
    {"\x1b[1;2A", 0xF0},  // xterm
    {"\x1b[1;2B", 0xF1}, {"\x1b[1;2D", 0xF2},
    {"\x1b[1;2C", 0xF3}, {"\x1b[1;6A", 0xF0},  // Ctrl and Shift
    {"\x1b[1;4D", 0xF2},                       // Alt and Shift
    {"\x1b[2B", 0xF1},                         // older form without the first number
    {"\x1b[a", 0xF0},                          // rxvt
    {"\x1b[b", 0xF1},    {"\x1b[d", 0xF2},
    {"\x1b[c", 0xF3},    {"\x1bO2A", 0xF0},  // SS3 with a modifier
    {"\x1bO2C", 0xF3},   {"\x1b[1;5A", 72},  // Ctrl alone
    {"\x1b[1;3C", 77},                       // Alt alone
    {"\x1bOa", 72},                          // rxvt's Ctrl
    {"\x1bO5D", 75},     {"\x1b[1;2H", 71},  // Shift with other keys stays the key
    {"\x1b[1;2P", 59},   {"\x1b[5;2~", 73},
};

TEST(KeyDecoderTest, ShiftArrowsWhenAskedFor) {
  InputOptions options;
  options.shiftArrows = true;
  for (const Encoding& e : kShiftArrows) {
    EXPECT_EQ(Decode(e.bytes, options), Scan(e.scan)) << std::string(e.bytes + 1);
    KeyDecoder decoder(options);
    Keys keys;
    for (const char* p = e.bytes; *p != 0; ++p) {
      decoder.Feed(static_cast<uint8_t>(*p));
      decoder.Elapse(KeyDecoder::kEscTimeMs - 1);
      TakeAll(decoder, keys);
    }
    EXPECT_EQ(keys, Scan(e.scan)) << "split " << std::string(e.bytes + 1);
  }
}

TEST(KeyDecoderTest, ShiftArrowsArePlainArrowsUnlessAskedFor) {
  const int plain[] = {72, 80, 75, 77};
  for (const Encoding& e : kShiftArrows) {
    const int expected = e.scan >= 0xF0 ? plain[e.scan - 0xF0] : e.scan;
    EXPECT_EQ(Decode(e.bytes), Scan(expected)) << std::string(e.bytes + 1);
  }
}

// One mouse report and the event it means.
struct MouseCase {
  std::string bytes;
  MouseEvent::Kind kind;
  MouseEvent::Button button;
  int row;
  int column;
  int modifiers = 0;  // 1 Shift, 2 Alt, 4 Ctrl
};

// The X10 form: "Esc [ M" and button, column and row, each plus 32.
std::string X10(int button, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + column) +
         static_cast<char>(32 + row);
}

using Kind = MouseEvent::Kind;
using Button = MouseEvent::Button;

const MouseCase kMouseReports[] = {
    {"\x1b[<0;10;5M", Kind::kPress, Button::kLeft, 5, 10},
    {"\x1b[<0;10;5m", Kind::kRelease, Button::kLeft, 5, 10},
    {"\x1b[<1;1;1M", Kind::kPress, Button::kMiddle, 1, 1},
    {"\x1b[<2;80;25M", Kind::kPress, Button::kRight, 25, 80},
    {"\x1b[<2;80;25m", Kind::kRelease, Button::kRight, 25, 80},
    {"\x1b[<32;11;5M", Kind::kDrag, Button::kLeft, 5, 11},
    {"\x1b[<34;12;6M", Kind::kDrag, Button::kRight, 6, 12},
    {"\x1b[<64;3;4M", Kind::kWheelUp, Button::kNone, 4, 3},
    {"\x1b[<65;3;4M", Kind::kWheelDown, Button::kNone, 4, 3},
    {"\x1b[<4;7;8M", Kind::kPress, Button::kLeft, 8, 7, 1},
    {"\x1b[<8;7;8M", Kind::kPress, Button::kLeft, 8, 7, 2},
    {"\x1b[<16;7;8M", Kind::kPress, Button::kLeft, 8, 7, 4},
    {"\x1b[<52;7;8M", Kind::kDrag, Button::kLeft, 8, 7, 5},
    {"\x1b[<0;300;100M", Kind::kPress, Button::kLeft, 100, 300},  // beyond 80x25: kept
    {X10(0, 10, 5), Kind::kPress, Button::kLeft, 5, 10},
    {X10(2, 80, 25), Kind::kPress, Button::kRight, 25, 80},
    {X10(3, 10, 5), Kind::kRelease, Button::kNone, 5, 10},
    {X10(32, 11, 5), Kind::kDrag, Button::kLeft, 5, 11},
    {X10(64, 1, 2), Kind::kWheelUp, Button::kNone, 2, 1},
    {X10(65, 1, 2), Kind::kWheelDown, Button::kNone, 2, 1},
    {X10(16 + 1, 95, 3), Kind::kPress, Button::kMiddle, 3, 95, 4},  // column byte 127
    {X10(0, 200, 3), Kind::kPress, Button::kLeft, 3, 200},          // column byte 232
};

// The mouse event as one text, to compare with what a case expects.
std::string Describe(const MouseEvent& e) {
  return std::to_string(static_cast<int>(e.kind)) + "/" +
         std::to_string(static_cast<int>(e.button)) + " at " + std::to_string(e.at.row) + "," +
         std::to_string(e.at.column) + " mods " +
         std::to_string((e.shift ? 1 : 0) + (e.alt ? 2 : 0) + (e.control ? 4 : 0));
}

std::string Describe(const MouseCase& c) {
  MouseEvent e;
  e.kind = c.kind;
  e.button = c.button;
  e.at = {c.row, c.column};
  e.shift = (c.modifiers & 1) != 0;
  e.alt = (c.modifiers & 2) != 0;
  e.control = (c.modifiers & 4) != 0;
  return Describe(e);
}

// Feeds the bytes one at a time with the given pause after each and collects keys (as their
// DOS key bytes) and mouse events.
std::string DecodeMouse(KeyDecoder& decoder, std::string_view bytes, int pauseMs) {
  for (const char c : bytes) {
    decoder.Feed(static_cast<uint8_t>(c));
    if (pauseMs > 0) decoder.Elapse(pauseMs);
  }
  decoder.Elapse(KeyDecoder::kMouseTimeMs);
  std::string seen;
  while (decoder.HasEvent()) {
    const Event event = decoder.TakeEvent();
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event)) {
      seen += "[" + Describe(*mouse) + "] ";
    } else {
      const Key key = std::get<Key>(event);
      if (key.IsExtended()) seen += "0 ";
      seen += std::to_string(key.IsExtended() ? key.ScanCode() : key.Character()) + " ";
    }
  }
  return seen;
}

TEST(KeyDecoderTest, MouseReportsInBothForms) {
  for (const MouseCase& c : kMouseReports) {
    const std::string expected = "[" + Describe(c) + "] 120 ";
    for (const int pause : {0, KeyDecoder::kEscTimeMs - 1}) {
      KeyDecoder decoder(kWorkshop);
      EXPECT_EQ(DecodeMouse(decoder, c.bytes + "x", pause), expected)
          << c.bytes.substr(1) << " pause " << pause;
    }
  }
}

TEST(KeyDecoderTest, MouseReportsAreDroppedWholeWithoutTheMouse) {
  for (const MouseCase& c : kMouseReports) {
    KeyDecoder decoder;
    EXPECT_EQ(DecodeMouse(decoder, c.bytes + "x", 0), "120 ") << c.bytes.substr(1);
  }
}

TEST(KeyDecoderTest, MouseReportsNeverAskedForAreDroppedWhole) {
  const std::string reports[] = {
      "\x1b[<35;1;1M",   // motion without a button
      "\x1b[<66;1;1M",   // side wheel
      "\x1b[<128;1;1M",  // extra buttons
      "\x1b[<64;1;1m",   // a wheel does not let go
      "\x1b[<0;1M",      // too few numbers
      "\x1b[<0;1;1;1M",  // too many
      "\x1b[<0;0;5M",    // column 0
      "\x1b[<0;1;1x",    // not a mouse final
      X10(35, 1, 1),     // X10 motion without a button
  };
  for (const std::string& r : reports) {
    KeyDecoder decoder(kWorkshop);
    EXPECT_EQ(DecodeMouse(decoder, r + "x", 0), "120 ") << r.substr(1);
  }
}

TEST(KeyDecoderTest, MouseReportSplitBySlowLinkStillArrives) {
  // Once "Esc [ <" or "Esc [ M" came, the rest may lag far behind an Esc key's time.
  for (const std::string& head : {std::string("\x1b[<0;1"), std::string("\x1b[M ")}) {
    KeyDecoder decoder(kWorkshop);
    for (const char c : head) decoder.Feed(static_cast<uint8_t>(c));
    EXPECT_GT(decoder.MillisecondsUntilTimeout(), KeyDecoder::kEscTimeMs);
    decoder.Elapse(KeyDecoder::kMouseTimeMs - 1);
    const std::string tail = head[2] == '<' ? "0;5M" : "*%";
    EXPECT_EQ(DecodeMouse(decoder, tail, 0),
              "[" + Describe({"", Kind::kPress, Button::kLeft, 5, 10}) + "] ")
        << head.substr(1);
  }
}

TEST(KeyDecoderTest, MouseReportCutOffLeavesNoJunk) {
  for (const std::string& head :
       {std::string("\x1b[<0;10"), std::string("\x1b[M "), std::string("\x1b[M !")}) {
    KeyDecoder decoder(kWorkshop);
    for (const char c : head) decoder.Feed(static_cast<uint8_t>(c));
    decoder.Elapse(KeyDecoder::kMouseTimeMs);
    EXPECT_FALSE(decoder.HasEvent()) << head.substr(1);
    EXPECT_EQ(decoder.MillisecondsUntilTimeout(), -1) << head.substr(1);
    EXPECT_EQ(DecodeMouse(decoder, "q", 0), "113 ") << head.substr(1);
  }
}

// The position of a mouse press or release at row, column, as the decoder reports it.
MouseEvent MouseAt(Kind kind, Button button, int row, int column) {
  MouseEvent e;
  e.kind = kind;
  e.button = button;
  e.at = {row, column};
  return e;
}

TEST(KeyDecoderTest, MouseEventsComeInOrderBetweenTheKeys) {
  KeyDecoder decoder(kWorkshop);
  for (const char c : std::string("a\x1b[<0;2;3M\x1b[B\x1b[<0;4;5m\x1b[<1;6;7M\xe2\x96\xa0"))
    decoder.Feed(static_cast<uint8_t>(c));
  const Event expected[] = {
      Key::Character('a'),
      MouseAt(Kind::kPress, Button::kLeft, 3, 2),
      Key::Extended(80),
      MouseAt(Kind::kRelease, Button::kLeft, 5, 4),
      MouseAt(Kind::kPress, Button::kMiddle, 7, 6),
      Key::Character(254),  // the character 0xFE (a black square)
  };
  for (const Event& e : expected) {
    ASSERT_TRUE(decoder.HasEvent());
    EXPECT_EQ(decoder.TakeEvent(), e);
  }
  EXPECT_FALSE(decoder.HasEvent());
  decoder.Feed('\x1b');
  for (const char c : std::string("[<0;9;9M")) decoder.Feed(static_cast<uint8_t>(c));
  decoder.DiscardKeys();
  EXPECT_EQ(DecodeMouse(decoder, "\x1b[<0;1;2M", 0),
            "[" + Describe({"", Kind::kPress, Button::kLeft, 2, 1}) + "] ");
}

TEST(KeyDecoderTest, ControlKeysAsKeys) {
  InputOptions options;
  options.controlKeysAsKeys = true;
  KeyDecoder decoder(options);
  EXPECT_EQ(Decode(decoder, "\x03\x1a\x13\x11\x19\x1b[A\x03"), (Keys{3, 26, 19, 17, 25, 0, 72, 3}));
  decoder.TypeCtrlC();
  EXPECT_EQ(Decode(decoder, ""), Keys{3});
  EXPECT_FALSE(decoder.TakeBreak());
  EXPECT_FALSE(decoder.TakeSuspend());
  KeyDecoder dialogue;
  dialogue.TypeCtrlC();
  EXPECT_EQ(Decode(dialogue, "\x13"), Keys{19});
  EXPECT_TRUE(dialogue.TakeBreak());
}

TEST(KeyDecoderTest, KnownScanCodes) {
  for (const int code : {15, 59, 68, 71, 72, 83, 133, 134, 0xF0, 0xF1, 0xF2, 0xF3})
    EXPECT_TRUE(KeyDecoder::IsKnownScanCode(static_cast<uint8_t>(code))) << code;
  for (const int code : {0, 13, 27, 58, 76, 0xF4, 0xFE, 0xFF})
    EXPECT_FALSE(KeyDecoder::IsKnownScanCode(static_cast<uint8_t>(code))) << code;
}

}  // namespace
}  // namespace kb
