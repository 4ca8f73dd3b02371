/*
 * Checks the pictures by what they show: the console is encoded, the PNG is decoded again with
 * libpng, and the pixels of single character cells are compared with the VGA palette. The fixture
 * owns a library, a host and a console for this and skips its tests when pictures are not built
 * in. Further tests write into a scratch folder and check what stands there after success, after a
 * refused target and after a write cut short. The tests outside the fixture create their own
 * PictureLibrary, to see how a failed load is reported and when the library enters the process.
 */
#include "preview/png_export.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/system_error.h"
#include "chat/composer.h"
#include "console/colours.h"
#include "preview/program.h"
#include "system/file_size_limit.h"
#include "testing/sample_records.h"
#include "testing/scripted_host.h"
#include "testing/unusual_files.h"

namespace kb {
namespace {

// The 16 colours of the VGA text palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kVga = [] {
  // Packs each palette entry the way Pixel() does, so the two can be compared directly: red 0x12,
  // green 0x34 and blue 0x56 give 0x123456.
  std::array<uint32_t, 16> rgb{};
  for (size_t c = 0; c < rgb.size(); ++c)
    rgb[c] = uint32_t{kVgaPalette[c].red} << 16 | uint32_t{kVgaPalette[c].green} << 8 |
             kVgaPalette[c].blue;
  return rgb;
}();

// A decoded picture: size and RGB pixels.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  // Three bytes per pixel, row after row from the top, without padding between rows.
  std::vector<uint8_t> rgb;

  uint32_t Pixel(uint32_t x, uint32_t y) const {
    // For a picture 640 wide, pixel (8, 1) starts at byte (1 * 640 + 8) * 3 = 1944. The caller
    // keeps x and y inside the picture.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
  }
  // Whether all 8x16 pixels of a cell have one colour.
  bool CellIs(int column, int row, uint32_t colour) const {
    // Columns and rows count from 1 as on the console, pixels from 0: cell (2, 1) covers x 8 to 15
    // and y 0 to 15.
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 8; ++x)
        if (Pixel((column - 1) * 8 + x, (row - 1) * 16 + y) != colour) return false;
    return true;
  }
  // How many pixels of a cell have the colour.
  int CountInCell(int column, int row, uint32_t colour) const {
    // Each comparison adds 0 or 1, so a cell of one colour counts 8 * 16 = 128.
    int count = 0;
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 8; ++x)
        count += Pixel((column - 1) * 8 + x, (row - 1) * 16 + y) == colour;
    return count;
  }
};

// Decodes PNG bytes to RGB with libpng; the size stays 0 when they are no PNG.
Picture Decode(const std::vector<uint8_t>& png) {
  Picture picture;
  png_image image;
  // libpng wants the structure zeroed and its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
  // The format must be chosen before PNG_IMAGE_SIZE is used, since the buffer size depends on the
  // channels per pixel as well as on width and height.
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
  // The size is taken over last, so a picture whose pixels could not be read also reports 0 by 0.
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

class PngTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. The members exist by then, which does no
  // harm: without built-in pictures the library just holds its problem text.
  void SetUp() override {
    if (!PngExportBuiltIn())
      GTEST_SKIP() << "pictures are not built in: libansilove was missing when building";
  }
  Picture Encode() {
    std::string problem;
    const Picture picture = Decode(EncodeScreenPng(pictures, console, problem));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a picture.
    EXPECT_EQ(problem, "");
    return picture;
  }
  const PictureLibrary pictures;
  // Must be declared before the console, which is constructed on it and destroyed first.
  ScriptedHost host;
  Console console{host};
};

TEST_F(PngTest, ScreenIs640By400InTheVgaPalette) {
  // Row 1: a full block (219) in each foreground colour; row 2: blanks on each background.
  for (int colour = 0; colour < 16; ++colour) {
    console.MoveCursor(static_cast<uint8_t>(colour + 1), 1);
    console.SetAttribute(static_cast<uint8_t>(colour));
    console.PutChar(219);
  }
  // Eight backgrounds are all there are: colour << 4 runs from 0x00 to 0x70, and the next bit,
  // 0x80, is blink.
  for (int colour = 0; colour < 8; ++colour) {
    console.MoveCursor(static_cast<uint8_t>(colour + 1), 2);
    console.SetAttribute(static_cast<uint8_t>(colour << 4));
    console.PutChar(' ');
  }
  const Picture picture = Encode();
  // 80 columns of 8 pixels and 25 rows of 16.
  ASSERT_EQ(picture.width, 640u);
  ASSERT_EQ(picture.height, 400u);
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_TRUE(picture.CellIs(colour + 1, 1, kVga[colour])) << colour;
  for (int colour = 0; colour < 8; ++colour)
    EXPECT_TRUE(picture.CellIs(colour + 1, 2, kVga[colour])) << colour;
  // The last cell was not written to and must still be black, so the picture reaches the far
  // corner.
  EXPECT_TRUE(picture.CellIs(80, 25, kVga[0]));
}

TEST_F(PngTest, BlinkingCellsShowTheirNormalBackground) {
  // Blink on black and on blue: the still picture shows black and blue, not grey or light blue.
  console.SetAttribute(0x8E);
  console.PutText("  ");
  console.SetAttribute(0x9E);
  console.PutText("  ");
  console.SetAttribute(0x8E);
  console.PutChar(219);
  const Picture picture = Encode();
  EXPECT_TRUE(picture.CellIs(1, 1, kVga[0]));
  EXPECT_TRUE(picture.CellIs(3, 1, kVga[1]));
  // The block is drawn in yellow, so blinking text appears in the picture instead of vanishing.
  EXPECT_TRUE(picture.CellIs(5, 1, kVga[14]));
}

TEST_F(PngTest, ControlBytesAreDrawnAsGlyphs) {
  // Byte 26 ends a text file for some readers; here it is the arrow glyph, and the rest follows.
  const uint8_t bytes[] = {26, 13, 10, 27, 0, 219};
  // The position is row first, then column: byte i lands in row 1, column i + 1.
  for (size_t i = 0; i < sizeof bytes; ++i)
    console.SetCell({1, static_cast<int>(i) + 1}, Cell(bytes[i], 0x0F));
  const Picture picture = Encode();
  // Neither the line feed nor byte 26 may add or cut rows.
  ASSERT_EQ(picture.height, 400u);
  // Any white pixel will do; the exact shape of the glyph is left to the font.
  for (int column : {1, 2, 3, 4}) EXPECT_GT(picture.CountInCell(column, 1, kVga[15]), 0) << column;
  EXPECT_TRUE(picture.CellIs(5, 1, kVga[0]));   // byte 0 is blank
  EXPECT_TRUE(picture.CellIs(6, 1, kVga[15]));  // the block after them is still in its place
}

TEST_F(PngTest, WindowAreaCarriesItsBackgroundAndTextItsForeground) {
  TemplateRecord record = SoundRecord(2);
  // Window 1 of situation 2 covers columns 5 to 20 and rows 3 to 9 in 14 on 1; its name field lies
  // in row 12 from column 10, in 15 on 4.
  WindowEntry(record, 2, 1) = {5, 3, 20, 9, 14, 1, 10, 40, 12, 15, 4, 1};
  DrawSituationLayout(console, record, 2);
  const Picture picture = Encode();
  // Rows 3-6 hold text; row 7 on are blank window rows, wholly blue.
  for (int row = 7; row <= 9; ++row)
    for (int column = 5; column <= 20; ++column)
      ASSERT_TRUE(picture.CellIs(column, row, kVga[1])) << column << "," << row;
  // A letter of the first line ("Hallo zusammen!") has yellow and blue pixels only.
  EXPECT_GT(picture.CountInCell(5, 3, kVga[14]), 0);
  // The two counts add up to all 128 pixels of the cell, which rules out a third colour.
  EXPECT_EQ(picture.CountInCell(5, 3, kVga[14]) + picture.CountInCell(5, 3, kVga[1]), 128);
  // The name "[Knut]" in white on red from column 10 of row 12.
  EXPECT_EQ(picture.CountInCell(11, 12, kVga[15]) + picture.CountInCell(11, 12, kVga[4]), 128);
  // The sum above would also hold for an empty red cell, so the letter itself needs at least one
  // white pixel. Column 11 is the K, behind the bracket.
  EXPECT_GT(picture.CountInCell(11, 12, kVga[15]), 0);
  EXPECT_TRUE(picture.CellIs(4, 3, kVga[0]));
}

TEST_F(PngTest, WrittenFileIsThePicture) {
  ScratchFolder scratch;
  ScratchFolder::Write("bild.png", "old picture");
  std::string problem;
  ASSERT_TRUE(WriteScreenPng(pictures, console, "bild.png", problem)) << problem;
  EXPECT_EQ(Decode(ScratchFolder::Read("bild.png")).width, 640u);
  // One entry means that neither the temporary file nor a backup of the old picture is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // nothing beside
  EXPECT_FALSE(WriteScreenPng(pictures, console, "fehlt/bild.png", problem));
  // Compares the beginning only, as the cause after the colon is the system's text.
  EXPECT_EQ(problem.rfind("Kann fehlt/bild.png nicht schreiben: ", 0), 0u) << problem;
}

TEST_F(PngTest, APlantedLinkIsReplacedNotFollowedAndWhatIsNoFileStays) {
  ScratchFolder scratch;
  ScratchFolder::Write("fremd", "somebody's file");
  std::filesystem::create_symlink("fremd", "bild.png");
  std::string problem;
  ASSERT_TRUE(WriteScreenPng(pictures, console, "bild.png", problem)) << problem;
  EXPECT_FALSE(std::filesystem::is_symlink("bild.png"));
  EXPECT_EQ(Decode(ScratchFolder::Read("bild.png")).width, 640u);
  const auto other = ScratchFolder::Read("fremd");
  EXPECT_EQ(std::string(other.begin(), other.end()), "somebody's file");

  // Each kind of thing that is no regular file takes the picture's name in turn; writing must fail
  // and leave it as it was.
  for (const test::Kind kind : test::KindsToMake()) {
    SCOPED_TRACE(test::KindName(kind));
    ASSERT_TRUE(test::Make(kind, "ding.png"));
    EXPECT_FALSE(WriteScreenPng(pictures, console, "ding.png", problem));
    EXPECT_EQ(problem,
              "Kann ding.png nicht schreiben: " +
                  SystemErrorCause(kind == test::Kind::kFolder ? EISDIR : kNotRegularFile) + ".");
    EXPECT_TRUE(test::StillThe(kind, "ding.png"));
    // The picture, the link's former target and the thing itself, so the refused write left no
    // temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);
    // Frees the name for the next kind.
    std::filesystem::remove("ding.png");
  }
}

TEST_F(PngTest, APictureCutOffByTheFileSizeLimitNeverStandsUnderItsName) {
  ScratchFolder scratch;
  ScratchFolder::Write("bild.png", "old picture");
  // The limit is set in a child process, since a lowered hard limit cannot normally be raised
  // again and would cut off files of later tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status and leaves by _exit, which runs no destructors or
  // exit handlers that belong to the parent's test run.
  if (child == 0) {
    // Writing past the limit raises SIGXFSZ, which would otherwise end the child before the write
    // could report its error.
    IgnoreFileSizeSignal();
    const rlimit limit{100, 100};
    std::string problem;
    const bool failed = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                        !WriteScreenPng(pictures, console, "bild.png", problem) &&
                        problem.rfind("Kann bild.png nicht schreiben: ", 0) == 0;
    ::_exit(failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child was not ended by a signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const auto bytes = ScratchFolder::Read("bild.png");
  // The failed write went to a temporary file, so the old picture is still complete, and the count
  // below shows that the temporary file is gone.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old picture");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(PngTest, UsageOffersPicturesWithoutRemark) {
  EXPECT_NE(UsageText().find("  --png VERZEICHNIS  je Situation ein Bild"), std::string::npos);
  EXPECT_EQ(UsageText().find("nicht eingebaut"), std::string::npos);
}

TEST(PngLibraryMissing, SaysSoInGermanAndWritesNoFile) {
  if (!PngExportBuiltIn()) GTEST_SKIP() << "pictures are not built in: libansilove was missing";
  const PictureLibrary pictures("libansilove-fehlt.so.0");
  EXPECT_FALSE(pictures.Ready());
  EXPECT_EQ(pictures.Problem(),
            "Bilder brauchen die Bibliothek libansilove (libansilove-fehlt.so.0); sie ist nicht "
            "installiert.");
  ScriptedHost host;
  Console console(host);
  ScratchFolder scratch;
  std::string problem;
  EXPECT_TRUE(EncodeScreenPng(pictures, console, problem).empty());
  EXPECT_EQ(problem, pictures.Problem());
  // Emptied so that the next check proves WriteScreenPng sets the text itself.
  problem.clear();
  EXPECT_FALSE(WriteScreenPng(pictures, console, "bild.png", problem));
  EXPECT_EQ(problem, pictures.Problem());
  EXPECT_FALSE(std::filesystem::exists("bild.png"));
}

// libc.so.6 loads, so the first check passes; Take() then stops at the first name it cannot find,
// which is ansilove_init.
TEST(PngLibraryMissing, ALibraryWithoutTheFunctionsIsNamedSo) {
  if (!PngExportBuiltIn()) GTEST_SKIP() << "pictures are not built in: libansilove was missing";
  // The C library is there but draws no pictures.
  const PictureLibrary pictures("libc.so.6");
  EXPECT_FALSE(pictures.Ready());
  EXPECT_EQ(pictures.Problem(),
            "Bilder brauchen die Bibliothek libansilove (libc.so.6); ihr fehlt die Funktion "
            "ansilove_init.");
}

TEST(PngLibraryLoaded, OnlyWhenPicturesAreDrawn) {
  if (!PngExportBuiltIn()) GTEST_SKIP() << "pictures are not built in: libansilove was missing";
  // The program does not link the library: it is loaded by the first PictureLibrary.
  auto loaded = [] {
    // Linux lists the files mapped into the process here, a loaded shared library among them.
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), {}};
    return text.find("libansilove") != std::string::npos;
  };
  // Run after other tests in one process, this also needs their libraries to have been unloaded
  // along with their PictureLibrary objects.
  EXPECT_FALSE(loaded());
  {
    const PictureLibrary pictures;
    ASSERT_TRUE(pictures.Ready()) << pictures.Problem();
    EXPECT_TRUE(loaded());
  }
}

}  // namespace
}  // namespace kb
