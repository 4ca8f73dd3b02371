/*
 * Runs ParseArguments and PreviewMain inside the test process, with string streams for the output
 * and a lambda in place of the terminal, and compares exit codes and German messages. Tests that
 * need files first declare a ScratchFolder, then write TEST.VLX and its Ansi files under relative
 * names, and only then start the program, which looks for them by the same names. The picture
 * tests depend on how the program was built: those that write pictures skip themselves without
 * libansilove, the PngNotBuiltIn ones skip themselves with it, so a single build does not run both
 * groups.
 */
#include "preview/program.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <png.h>
#endif

#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <sstream>

#include "preview/png_export.h"
#include "testing/sample_records.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

// One row of the table. For a call that is not valid, mode, name and directory are fillers: the
// loop goes on to the next row before it compares them.
struct ArgumentCase {
  std::vector<std::string> arguments;
  bool valid;
  PreviewMode mode;
  const char* name;
  const char* directory;
};

// The rows fix these rules: an option may stand before or after NAME; --png needs a folder that is
// not empty, and a following --check does not count as one; help and version are valid only alone,
// so "test --version" is refused. A NAME may carry a path ("../test" gives "../TEST") but may not
// end in a slash.
TEST(ParseArguments, TableOfCalls) {
  const ArgumentCase cases[] = {
      {{}, false, {}, "", ""},
      {{"test"}, true, PreviewMode::Interactive, "TEST", ""},
      {{"Demo1"}, true, PreviewMode::Interactive, "DEMO1", ""},
      {{"--check", "test"}, true, PreviewMode::Check, "TEST", ""},
      {{"test", "--check"}, true, PreviewMode::Check, "TEST", ""},
      {{"--png", "bilder", "test"}, true, PreviewMode::Png, "TEST", "bilder"},
      {{"test", "--png", "/tmp/x"}, true, PreviewMode::Png, "TEST", "/tmp/x"},
      {{"--png"}, false, {}, "", ""},
      {{"test", "--png"}, false, {}, "", ""},
      {{"--png", "", "test"}, false, {}, "", ""},
      {{"--check"}, false, {}, "", ""},
      {{"--check", "--png", "d", "test"}, false, {}, "", ""},
      {{"--check", "--check", "test"}, false, {}, "", ""},
      {{"--bunt", "test"}, false, {}, "", ""},
      {{"-x", "test"}, false, {}, "", ""},
      {{"eins", "zwei"}, false, {}, "", ""},
      {{"../test"}, true, PreviewMode::Interactive, "../TEST", ""},
      {{"vorlagen/"}, false, {}, "", ""},
      {{"--version"}, true, PreviewMode::Version, "", ""},
      {{"test", "--version"}, false, {}, "", ""},
      {{"--png", "--check", "test"}, false, {}, "", ""},
      {{""}, false, {}, "", ""},
      {{"-h"}, true, PreviewMode::Help, "", ""},
      {{"test", "--help"}, false, {}, "", ""},
  };
  for (const ArgumentCase& c : cases) {
    // Brackets keep an empty argument visible in a failure message: the call with an empty folder
    // reads [--png][][test].
    std::string call;
    for (const std::string& a : c.arguments) call += "[" + a + "]";
    const auto parsed = ParseArguments(c.arguments);
    // A wrong verdict ends the whole table here, while the comparisons below let the remaining
    // rows run.
    ASSERT_EQ(parsed.has_value(), c.valid) << call;
    if (!parsed) continue;
    EXPECT_EQ(parsed->mode, c.mode) << call;
    EXPECT_EQ(parsed->name, c.name) << call;
    EXPECT_EQ(parsed->pngDirectory, c.directory) << call;
  }
}

// Runs the program with the given arguments; records output and whether the terminal was asked.
struct ProgramRun {
  // The whole program runs within the constructor, so a test must have its files in place before
  // it creates this object. The members declared further down are already initialised when the
  // body starts, so PreviewMain can write to out and err.
  explicit ProgramRun(const std::vector<std::string>& arguments) {
    code = PreviewMain(arguments, out, err,
                       [this](const TemplateRecord& record, const std::string& name) {
                         interactiveName = name;
                         interactiveUsers = record.MaxUsers;
                         // Differs from the 0, 1 and 2 expected of the program elsewhere in these
                         // tests, so a 42 in code shows that the terminal's own result was passed
                         // on.
                         return 42;
                       });
  }
  std::ostringstream out;
  std::ostringstream err;
  int code = -1;
  // Stays empty when the terminal was not asked; the test of unusable templates relies on that.
  std::string interactiveName;
  int interactiveUsers = 0;
};

TEST(PreviewMain, WrongCallsPrintTheUsageWithExitCode2) {
  // The first element has to spell out its type: the loop deduces the list's element type from it,
  // and the bare braces after it supply none.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--bunt", "TEST"}, {"--png"}}) {
    ProgramRun run(arguments);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.str(), UsageText());
    EXPECT_EQ(run.out.str(), "");
  }
  // Help that was asked for is the same text as after a wrong call, but on standard output and
  // with exit code 0.
  ProgramRun help({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.str(), UsageText());
  EXPECT_EQ(help.err.str(), "");
  ProgramRun version({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.str(), "kulissenbau-vorschau 1.0\n");
  EXPECT_EQ(version.err.str(), "");
}

TEST(PreviewMain, UsageStatesOptionsAndExitCodes) {
  const std::string usage = UsageText();
  // Each piece is searched for on its own, so the order of the pieces and the text between them
  // are free, while line breaks inside a piece are fixed.
  for (const char* part :
       {"Aufruf: kulissenbau-vorschau [--check | --png VERZEICHNIS] NAME\n",
        "       kulissenbau-vorschau -h | --help | --version\n", "  --check  ", "\"Fehler: ...\"",
        "\"Hinweis: ...\"", "  -h, --help         diese Hilfe\n",
        "  --version          Programmname und Version\n",
        "Exit-Codes: 0 in Ordnung (bei --check: keine Fehler, Hinweise sind erlaubt);\n1 --check "
        "fand Fehler",
        "2 falscher\nAufruf, oder NAME.VLX fehlt oder ist unbrauchbar, oder --png ohne Bilder\n"
        "gebaut oder libansilove nicht installiert, oder Laufzeitfehler (Bericht auf\n"
        "der Standardfehlerausgabe); 3 kein Terminal;",
        "3 kein Terminal;", "255 mit Strg-C abgebrochen.\n"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

struct BadFile {
  const char* what;
  std::function<void()> write;  // writes TEST.VLX (or not)
  const char* message;          // the start of what the program says
};

TEST(PreviewMain, UnusableTemplatesEndWithExitCode2) {
  // A fixed seed gives the same bytes in each run. The length is that of a proper template, so the
  // noise passes the size check and is refused for its contents.
  std::mt19937 random(2389);
  std::string noise(2389, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise[82] = static_cast<char>(0xC7);  // MaxUsers 199
  const TemplateRecord record = SoundRecord();
  // The record's bytes in memory serve as the file's contents. The cases below count on 2389 of
  // them: one fewer gives 2388, two copies give 4778.
  const std::string sound(reinterpret_cast<const char*>(&record), sizeof record);
  const BadFile cases[] = {
      {"missing", [] {}, "Kann TEST.VLX nicht öffnen: "},
      {"empty", [] { ScratchFolder::Write("TEST.VLX", ""); },
       "TEST.VLX ist unbrauchbar: 0 statt 2389 Bytes."},
      {"short", [&] { ScratchFolder::Write("TEST.VLX", sound.substr(0, 2388)); },
       "TEST.VLX ist unbrauchbar: 2388 statt 2389 Bytes."},
      {"long", [&] { ScratchFolder::Write("TEST.VLX", sound + sound); },
       "TEST.VLX ist unbrauchbar: 4778 statt 2389 Bytes."},
      {"random", [&] { ScratchFolder::Write("TEST.VLX", noise); },
       "TEST.VLX ist unbrauchbar: MaxUsers ist 199, erlaubt sind 2 bis 10. Einzelheiten zeigt "
       "kulissenbau-vorschau --check TEST."},
      {"folder", [] { std::filesystem::create_directory("TEST.VLX"); },
       "TEST.VLX ist keine gewöhnliche Datei."},
  };
  for (const BadFile& c : cases) {
    for (const char* option : {"", "--png"}) {
      if (*option != '\0' && !PngExportBuiltIn()) continue;  // --png ends before loading
      // A new folder for each run, made before write(), so that no TEST.VLX of an earlier case or
      // option is found.
      ScratchFolder scratch;
      c.write();
      std::vector<std::string> arguments{"test"};
      if (*option) arguments = {option, "bilder", "test"};
      ProgramRun run(arguments);
      EXPECT_EQ(run.code, 2) << c.what << option;
      // rfind with position 0 can match only at the very start, so this means "begins with". What
      // follows may vary, such as the reason why a file could not be opened.
      EXPECT_EQ(run.err.str().rfind(c.message, 0), 0u) << c.what << option << ": " << run.err.str();
      EXPECT_EQ(run.interactiveName, "") << c.what;
      // The template is loaded before the picture folder is made, so a failed load leaves no
      // folder behind.
      EXPECT_FALSE(std::filesystem::exists("bilder")) << c.what;
    }
  }
}

TEST(PreviewMain, ARunTimeFailureEndsWithCode2AndOneReportLine) {
  ScratchFolder scratch;
  WriteRecordFile("TEST.VLX", SoundRecord(2));
  std::ostringstream out;
  std::ostringstream err;
  // Calls PreviewMain directly because ProgramRun's terminal returns 42 and cannot throw. The
  // exception must not leave PreviewMain but become one line on err.
  const int code =
      PreviewMain({"test"}, out, err,
                  [](const TemplateRecord&, const std::string&) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "Kulissenbau-Vorschau: Laufzeitfehler: nicht genug Arbeitsspeicher (Exit-Code 2)\n");
}

TEST(PreviewMain, SoundTemplateGoesToTheTerminal) {
  ScratchFolder scratch;
  WriteRecordFile("TEST.VLX", SoundRecord(4));
  ProgramRun run({"test"});
  EXPECT_EQ(run.code, 42);
  EXPECT_EQ(run.interactiveName, "TEST");
  // The 4 comes from the file written above, which shows that the terminal gets the record as
  // loaded.
  EXPECT_EQ(run.interactiveUsers, 4);
}

TEST(PreviewMain, CheckHintsAtBytesBehindAScreensByte26) {
  ScratchFolder scratch;
  WriteRecordFile("TEST.VLX", SoundRecord(2));
  // Byte 26 as the last byte leaves nothing behind it, so this file gets no hint. In TEST.2 the 7
  // characters of SAUCE00 and 121 more make the 128 bytes reported.
  ScratchFolder::Write("TEST.1", "Hallo\x1a");
  ScratchFolder::Write("TEST.2",
                       "Hallo\x1a"
                       "SAUCE00" +
                           std::string(121, 'x'));
  ProgramRun run({"--check", "TEST"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out.str(),
            "Hinweis: Ansi-Datei TEST.2 hat hinter Byte 26 noch 128 Bytes (etwa Metadaten); das "
            "Chatmodul zeigt sie als Zeichen, sie ändern 2 Zeilen.\n"
            "OK: TEST.VLX und die Ansi-Dateien TEST.1 bis TEST.2 haben keine Fehler, 1 Hinweis.\n");
}

// The steps build on each other: record and files keep the changes of the steps before, so the
// expected findings add up and moving a step changes the later texts.
TEST(PreviewMain, CheckReportsFindingsOrOk) {
  ScratchFolder scratch;
  TemplateRecord record = SoundRecord(2);
  WriteRecordFile("TEST.VLX", record);
  // An empty Ansi file is no finding; a missing one is an error, as the removal of TEST.1 further
  // down shows.
  ScratchFolder::Write("TEST.1", "");
  ScratchFolder::Write("TEST.2", "Hallo");
  {
    ProgramRun run({"--check", "TEST"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.str(),
              "OK: TEST.VLX und die Ansi-Dateien TEST.1 bis TEST.2 sind in Ordnung.\n");
  }
  // Only hints: listed, then the OK line, exit code 0.
  WindowEntry(record, 2, 2).NameRow = 3;
  // The sample name has 24 characters and starts at column 70, so it ends at 70 + 24 - 1 = 93,
  // beyond column 80. Window 1 is reported before window 2 although it was changed later.
  WindowEntry(record, 2, 1).NameStart = 70;
  WindowEntry(record, 2, 1).NameAlignment = 1;
  // The program reads the file and not this record, so each change has to be written out before
  // the next run.
  WriteRecordFile("TEST.VLX", record);
  {
    ProgramRun run({"--check", "TEST"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.str(),
              "Hinweis: Situation 2, Fenster 1: der Beispielname mit Klammern (24 Zeichen) "
              "stünde in den Spalten 70 bis 93, außerhalb 1 bis 80; er wird in die Zeile "
              "gerückt.\n"
              "Hinweis: Situation 2, Fenster 2: das Namensfeld liegt im eigenen Fenster und "
              "verdeckt dessen Text.\n"
              "OK: TEST.VLX und die Ansi-Dateien TEST.1 bis TEST.2 haben keine Fehler, 2 "
              "Hinweise.\n");
  }
  // Errors among hints: every line, no OK line, exit code 1.
  WindowEntry(record, 2, 2).TextBackground = 9;
  WriteRecordFile("TEST.VLX", record);
  std::filesystem::remove("TEST.1");
  {
    ProgramRun run({"--check", "TEST"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.str(),
              "Hinweis: Situation 2, Fenster 1: der Beispielname mit Klammern (24 Zeichen) "
              "stünde in den Spalten 70 bis 93, außerhalb 1 bis 80; er wird in die Zeile "
              "gerückt.\n"
              "Fehler: Situation 2, Fenster 2: Textfarbe hinten (TextBackground) 9 außerhalb 0 "
              "bis 7.\n"
              "Hinweis: Situation 2, Fenster 2: das Namensfeld liegt im eigenen Fenster und "
              "verdeckt dessen Text.\n"
              "Fehler: Ansi-Datei TEST.1 fehlt.\n");
  }
  // With a wrong size the check stops at this one line: TEST.1 is still missing but no longer
  // mentioned. Under --check this is a finding on out with exit code 1, whereas the other modes
  // end with 2 and a message on err.
  ScratchFolder::Write("TEST.VLX", "kurz");
  {
    ProgramRun run({"--check", "TEST"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.str(), "Fehler: TEST.VLX: falsche Dateigröße, 4 statt 2389 Bytes.\n");
  }
  // Without a template there is nothing to check, so this counts as a failed call with exit code 2
  // and not as a finding.
  std::filesystem::remove("TEST.VLX");
  {
    ProgramRun run({"--check", "TEST"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err.str().rfind("Kann TEST.VLX nicht öffnen: ", 0), 0u);
  }
}

#ifndef _WIN32  // libpng reads the pictures back
TEST(PreviewMain, PngWritesOnePicturePerSituation) {
  if (!PngExportBuiltIn()) GTEST_SKIP() << "pictures are not built in: libansilove was missing";
  ScratchFolder scratch;
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  ScratchFolder::Write("TEST.1", "Eins");
  ScratchFolder::Write("TEST.2", "Zwei");
  // TEST.3 is left out on purpose: its picture is still written and the exit code stays 0, with
  // the note going to err so that out holds only the paths.
  ProgramRun run({"--png", "bilder", "TEST"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out.str(), "bilder/TEST-1.png\nbilder/TEST-2.png\nbilder/TEST-3.png\n");
  EXPECT_EQ(run.err.str(), "Ansi-Datei TEST.3 fehlt; das Bild zeigt nur die Fenster.\n");
  for (int s = 1; s <= 3; ++s) {
    const std::vector<uint8_t> png =
        ScratchFolder::Read("bilder/TEST-" + std::to_string(s) + ".png");
    png_image image;
    // libpng's simplified interface wants the structure zeroed and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << s;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    // Beginning to read allocates memory that finishing would release. Only the size from the
    // header is needed here, so it is freed by hand.
    png_image_free(&image);
  }
  EXPECT_FALSE(std::filesystem::exists("bilder/TEST-4.png"));

  ScratchFolder::Write("datei", "");
  ProgramRun blocked({"--png", "datei", "TEST"});
  EXPECT_EQ(blocked.code, 1);
  EXPECT_EQ(blocked.err.str(), "datei ist kein Verzeichnis.\n");
}
#endif

TEST(PreviewMain, PngCreatesEveryMissingFolderOrNamesTheOneItCannot) {
  if (!PngExportBuiltIn()) GTEST_SKIP() << "pictures are not built in: libansilove was missing";
  ScratchFolder scratch;
  WriteRecordFile("TEST.VLX", SoundRecord(2));
  ScratchFolder::Write("TEST.1", "Eins");
  ScratchFolder::Write("TEST.2", "Zwei");
  std::filesystem::create_directory("da");
  ProgramRun run({"--png", "da/neu/tiefer/", "TEST"});
  EXPECT_EQ(run.code, 0) << run.err.str();
  // The path printed is the folder as given, a slash and the file name, hence the double slash
  // after a folder that already ends in one.
  EXPECT_EQ(run.out.str(), "da/neu/tiefer//TEST-1.png\nda/neu/tiefer//TEST-2.png\n");
  EXPECT_TRUE(std::filesystem::is_regular_file("da/neu/tiefer/TEST-2.png"));

  ScratchFolder::Write("da/datei", "");
  ProgramRun underFile({"--png", "da/datei/bilder", "TEST"});
  EXPECT_EQ(underFile.code, 1);
  // The message names the part of the path that is in the way, da/datei, and not the whole folder
  // asked for.
  EXPECT_EQ(underFile.err.str(), "da/datei ist kein Verzeichnis.\n");

  // A folder name longer than the system allows cannot be made; the message names it.
  const std::string tooLong = "da/" + std::string(300, 'x');
  ProgramRun refused({"--png", tooLong + "/bilder", "TEST"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err.str().rfind("Kann das Verzeichnis " + tooLong + " nicht anlegen: ", 0), 0u)
      << refused.err.str();
  EXPECT_EQ(refused.out.str(), "");
}

TEST(PngNotBuiltIn, SaysSoAndWritesNoFile) {
  if (PngExportBuiltIn()) GTEST_SKIP() << "pictures are built in: libansilove was found";
  ScriptedHost host;
  Console console(host);
  const PictureLibrary pictures;
  EXPECT_FALSE(pictures.Ready());
  EXPECT_EQ(pictures.Problem(), kPngNotBuiltIn);
  std::string problem;
  EXPECT_TRUE(EncodeScreenPng(pictures, console, problem).empty());
  EXPECT_EQ(problem, kPngNotBuiltIn);
  ScratchFolder scratch;
  // Emptied so that the next comparison cannot pass on the text left by the call before.
  problem.clear();
  EXPECT_FALSE(WriteScreenPng(pictures, console, "bild.png", problem));
  EXPECT_EQ(problem, kPngNotBuiltIn);
  EXPECT_FALSE(std::filesystem::exists("bild.png"));
}

TEST(PngNotBuiltIn, PreviewEndsWithExitCode2AndSaysSo) {
  if (PngExportBuiltIn()) GTEST_SKIP() << "pictures are built in: libansilove was found";
  ScratchFolder scratch;
  // A sound template makes sure that exit code 2 comes from the missing picture support and not
  // from a failed load.
  WriteRecordFile("TEST.VLX", SoundRecord(2));
  std::ostringstream out;
  std::ostringstream err;
  const int code = PreviewMain({"--png", "bilder", "TEST"}, out, err,
                               [](const TemplateRecord&, const std::string&) { return 42; });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err.str(), std::string(kPngNotBuiltIn) + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists("bilder"));
  EXPECT_NE(UsageText().find("  --png VERZEICHNIS  je Situation ein Bild"), std::string::npos);
  EXPECT_NE(UsageText().find("(nicht eingebaut: ohne libansilove gebaut, Exit-Code 2)"),
            std::string::npos);
}

}  // namespace
}  // namespace kb
