#include "console/cp437.h"

#include <algorithm>
#include <array>

namespace kb {
namespace {

// UTF-8 glyph of every CP437 byte as the DOS screen shows it (0 and 255 blank).
constexpr std::array<const char*, 256> kGlyphs = {
    "\x20",          // 0
    "\xe2\x98\xba",  // 1
    "\xe2\x98\xbb",  // 2
    "\xe2\x99\xa5",  // 3
    "\xe2\x99\xa6",  // 4
    "\xe2\x99\xa3",  // 5
    "\xe2\x99\xa0",  // 6
    "\xe2\x80\xa2",  // 7
    "\xe2\x97\x98",  // 8
    "\xe2\x97\x8b",  // 9
    "\xe2\x97\x99",  // 10
    "\xe2\x99\x82",  // 11
    "\xe2\x99\x80",  // 12
    "\xe2\x99\xaa",  // 13
    "\xe2\x99\xab",  // 14
    "\xe2\x98\xbc",  // 15
    "\xe2\x96\xba",  // 16
    "\xe2\x97\x84",  // 17
    "\xe2\x86\x95",  // 18
    "\xe2\x80\xbc",  // 19
    "\xc2\xb6",      // 20
    "\xc2\xa7",      // 21
    "\xe2\x96\xac",  // 22
    "\xe2\x86\xa8",  // 23
    "\xe2\x86\x91",  // 24
    "\xe2\x86\x93",  // 25
    "\xe2\x86\x92",  // 26
    "\xe2\x86\x90",  // 27
    "\xe2\x88\x9f",  // 28
    "\xe2\x86\x94",  // 29
    "\xe2\x96\xb2",  // 30
    "\xe2\x96\xbc",  // 31
    "\x20",          // 32
    "\x21",          // 33
    "\x22",          // 34
    "\x23",          // 35
    "\x24",          // 36
    "\x25",          // 37
    "\x26",          // 38
    "\x27",          // 39
    "\x28",          // 40
    "\x29",          // 41
    "\x2a",          // 42
    "\x2b",          // 43
    "\x2c",          // 44
    "\x2d",          // 45
    "\x2e",          // 46
    "\x2f",          // 47
    "\x30",          // 48
    "\x31",          // 49
    "\x32",          // 50
    "\x33",          // 51
    "\x34",          // 52
    "\x35",          // 53
    "\x36",          // 54
    "\x37",          // 55
    "\x38",          // 56
    "\x39",          // 57
    "\x3a",          // 58
    "\x3b",          // 59
    "\x3c",          // 60
    "\x3d",          // 61
    "\x3e",          // 62
    "\x3f",          // 63
    "\x40",          // 64
    "\x41",          // 65
    "\x42",          // 66
    "\x43",          // 67
    "\x44",          // 68
    "\x45",          // 69
    "\x46",          // 70
    "\x47",          // 71
    "\x48",          // 72
    "\x49",          // 73
    "\x4a",          // 74
    "\x4b",          // 75
    "\x4c",          // 76
    "\x4d",          // 77
    "\x4e",          // 78
    "\x4f",          // 79
    "\x50",          // 80
    "\x51",          // 81
    "\x52",          // 82
    "\x53",          // 83
    "\x54",          // 84
    "\x55",          // 85
    "\x56",          // 86
    "\x57",          // 87
    "\x58",          // 88
    "\x59",          // 89
    "\x5a",          // 90
    "\x5b",          // 91
    "\x5c",          // 92
    "\x5d",          // 93
    "\x5e",          // 94
    "\x5f",          // 95
    "\x60",          // 96
    "\x61",          // 97
    "\x62",          // 98
    "\x63",          // 99
    "\x64",          // 100
    "\x65",          // 101
    "\x66",          // 102
    "\x67",          // 103
    "\x68",          // 104
    "\x69",          // 105
    "\x6a",          // 106
    "\x6b",          // 107
    "\x6c",          // 108
    "\x6d",          // 109
    "\x6e",          // 110
    "\x6f",          // 111
    "\x70",          // 112
    "\x71",          // 113
    "\x72",          // 114
    "\x73",          // 115
    "\x74",          // 116
    "\x75",          // 117
    "\x76",          // 118
    "\x77",          // 119
    "\x78",          // 120
    "\x79",          // 121
    "\x7a",          // 122
    "\x7b",          // 123
    "\x7c",          // 124
    "\x7d",          // 125
    "\x7e",          // 126
    "\xe2\x8c\x82",  // 127
    "\xc3\x87",      // 128
    "\xc3\xbc",      // 129
    "\xc3\xa9",      // 130
    "\xc3\xa2",      // 131
    "\xc3\xa4",      // 132
    "\xc3\xa0",      // 133
    "\xc3\xa5",      // 134
    "\xc3\xa7",      // 135
    "\xc3\xaa",      // 136
    "\xc3\xab",      // 137
    "\xc3\xa8",      // 138
    "\xc3\xaf",      // 139
    "\xc3\xae",      // 140
    "\xc3\xac",      // 141
    "\xc3\x84",      // 142
    "\xc3\x85",      // 143
    "\xc3\x89",      // 144
    "\xc3\xa6",      // 145
    "\xc3\x86",      // 146
    "\xc3\xb4",      // 147
    "\xc3\xb6",      // 148
    "\xc3\xb2",      // 149
    "\xc3\xbb",      // 150
    "\xc3\xb9",      // 151
    "\xc3\xbf",      // 152
    "\xc3\x96",      // 153
    "\xc3\x9c",      // 154
    "\xc2\xa2",      // 155
    "\xc2\xa3",      // 156
    "\xc2\xa5",      // 157
    "\xe2\x82\xa7",  // 158
    "\xc6\x92",      // 159
    "\xc3\xa1",      // 160
    "\xc3\xad",      // 161
    "\xc3\xb3",      // 162
    "\xc3\xba",      // 163
    "\xc3\xb1",      // 164
    "\xc3\x91",      // 165
    "\xc2\xaa",      // 166
    "\xc2\xba",      // 167
    "\xc2\xbf",      // 168
    "\xe2\x8c\x90",  // 169
    "\xc2\xac",      // 170
    "\xc2\xbd",      // 171
    "\xc2\xbc",      // 172
    "\xc2\xa1",      // 173
    "\xc2\xab",      // 174
    "\xc2\xbb",      // 175
    "\xe2\x96\x91",  // 176
    "\xe2\x96\x92",  // 177
    "\xe2\x96\x93",  // 178
    "\xe2\x94\x82",  // 179
    "\xe2\x94\xa4",  // 180
    "\xe2\x95\xa1",  // 181
    "\xe2\x95\xa2",  // 182
    "\xe2\x95\x96",  // 183
    "\xe2\x95\x95",  // 184
    "\xe2\x95\xa3",  // 185
    "\xe2\x95\x91",  // 186
    "\xe2\x95\x97",  // 187
    "\xe2\x95\x9d",  // 188
    "\xe2\x95\x9c",  // 189
    "\xe2\x95\x9b",  // 190
    "\xe2\x94\x90",  // 191
    "\xe2\x94\x94",  // 192
    "\xe2\x94\xb4",  // 193
    "\xe2\x94\xac",  // 194
    "\xe2\x94\x9c",  // 195
    "\xe2\x94\x80",  // 196
    "\xe2\x94\xbc",  // 197
    "\xe2\x95\x9e",  // 198
    "\xe2\x95\x9f",  // 199
    "\xe2\x95\x9a",  // 200
    "\xe2\x95\x94",  // 201
    "\xe2\x95\xa9",  // 202
    "\xe2\x95\xa6",  // 203
    "\xe2\x95\xa0",  // 204
    "\xe2\x95\x90",  // 205
    "\xe2\x95\xac",  // 206
    "\xe2\x95\xa7",  // 207
    "\xe2\x95\xa8",  // 208
    "\xe2\x95\xa4",  // 209
    "\xe2\x95\xa5",  // 210
    "\xe2\x95\x99",  // 211
    "\xe2\x95\x98",  // 212
    "\xe2\x95\x92",  // 213
    "\xe2\x95\x93",  // 214
    "\xe2\x95\xab",  // 215
    "\xe2\x95\xaa",  // 216
    "\xe2\x94\x98",  // 217
    "\xe2\x94\x8c",  // 218
    "\xe2\x96\x88",  // 219
    "\xe2\x96\x84",  // 220
    "\xe2\x96\x8c",  // 221
    "\xe2\x96\x90",  // 222
    "\xe2\x96\x80",  // 223
    "\xce\xb1",      // 224
    "\xc3\x9f",      // 225
    "\xce\x93",      // 226
    "\xcf\x80",      // 227
    "\xce\xa3",      // 228
    "\xcf\x83",      // 229
    "\xc2\xb5",      // 230
    "\xcf\x84",      // 231
    "\xce\xa6",      // 232
    "\xce\x98",      // 233
    "\xce\xa9",      // 234
    "\xce\xb4",      // 235
    "\xe2\x88\x9e",  // 236
    "\xcf\x86",      // 237
    "\xce\xb5",      // 238
    "\xe2\x88\xa9",  // 239
    "\xe2\x89\xa1",  // 240
    "\xc2\xb1",      // 241
    "\xe2\x89\xa5",  // 242
    "\xe2\x89\xa4",  // 243
    "\xe2\x8c\xa0",  // 244
    "\xe2\x8c\xa1",  // 245
    "\xc3\xb7",      // 246
    "\xe2\x89\x88",  // 247
    "\xc2\xb0",      // 248
    "\xe2\x88\x99",  // 249
    "\xc2\xb7",      // 250
    "\xe2\x88\x9a",  // 251
    "\xe2\x81\xbf",  // 252
    "\xc2\xb2",      // 253
    "\xe2\x96\xa0",  // 254
    "\x20",          // 255
};

// Unicode code point of the CP437 bytes 128-255.
constexpr std::array<char32_t, 128> kHighCodePoints = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::string_view Cp437Glyph(uint8_t byte) {
  return kGlyphs[byte];
}

int Cp437FromCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  const auto* high = std::find(kHighCodePoints.begin(), kHighCodePoints.end(), cp);
  if (high != kHighCodePoints.end()) return 128 + static_cast<int>(high - kHighCodePoints.begin());
  return -1;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= utf8.size())) {
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    const int byte = Cp437FromCodePoint(cp);
    if (byte >= 0) out.push_back(static_cast<char>(byte));
  }
  return out;
}

}  // namespace kb
