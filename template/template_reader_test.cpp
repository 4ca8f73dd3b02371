/*
 * Checks both outcomes of ReadTemplateFile: refusals, whose German text must match to the byte,
 * and an overlong file, which is read successfully but only in part.
 */
#include "template/template_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scratch_folder.h"

namespace kb {
namespace {

TEST(ReadTemplateFileTest, ProblemsNameTheFileAndAGermanCause) {
  ScratchFolder scratch;
  // An ordinary file that one path below uses as if it were a folder.
  ScratchFolder::Write("DATEI", "x");
  // Opening this folder succeeds despite its template name; the check of the file type is what
  // refuses it.
  std::filesystem::create_directory("ORDNER.VLX");
  struct Case {
    const char* path;
    const char* problem;
  };
  // The literals are split before "ffnen" because f is a hex digit and would otherwise be taken
  // into the escape \xb6.
  for (const Case& c : {Case{"GR\xc3\x9cN.VLX",
                             "Kann GR\xc3\x9cN.VLX nicht \xc3\xb6"
                             "ffnen: Datei oder Verzeichnis nicht gefunden."},
#ifdef _WIN32  // Windows tells no file in the way from a missing folder
                        {"DATEI/X.VLX",
                         "Kann DATEI/X.VLX nicht \xc3\xb6"
                         "ffnen: Datei oder Verzeichnis nicht gefunden."},
#else
                        {"DATEI/X.VLX",
                         "Kann DATEI/X.VLX nicht \xc3\xb6"
                         "ffnen: ein Teil des Pfades ist kein Verzeichnis."},
#endif
                        {"ORDNER.VLX", "ORDNER.VLX ist keine gew\xc3\xb6hnliche Datei."}}) {
    TemplateFileBytes file;
    std::string problem;
    EXPECT_FALSE(ReadTemplateFile(c.path, file, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(ReadTemplateFileTest, ReadsOneByteMoreThanARecordAndTheRealSize) {
  ScratchFolder scratch;
  // With 2489 bytes on disk, reading stops at 2390, while the reported size comes from the file's
  // status.
  ScratchFolder::Write("LANG.VLX", std::string(kTemplateFileSize + 100, 'a'));
  TemplateFileBytes file;
  std::string problem;
  ASSERT_TRUE(ReadTemplateFile("LANG.VLX", file, problem)) << problem;
  EXPECT_EQ(file.bytes.size(), kTemplateFileSize + 1);
  EXPECT_EQ(file.size, kTemplateFileSize + 100);
}

}  // namespace
}  // namespace kb
