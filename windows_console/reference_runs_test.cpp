// The runs the Windows programs are held against, made by this (Linux) build on a scripted host
// and compared with the files kept in windows_console/references/. KB_WRITE_REFERENCES=1 writes
// those files anew from this build.
#include "testing/reference_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/driver.h"
#include "app/layout_editor.h"
#include "app/wizard.h"
#include "preview/navigator.h"
#include "template/template_reader.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/screen_dump.h"
#include "testing/scripted_host.h"
#include "workshop/program.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using reference_runs::ReferenceFile;

// Queues a run's keys and mouse reports on the scripted host.
void Queue(ScriptedHost& host, const std::vector<Event>& events) {
  for (const Event& event : events) {
    if (const Key* key = std::get_if<Key>(&event)) {
      if (key->IsExtended())
        host.Scan(key->ScanCode());
      else
        host.Type(std::string(1, static_cast<char>(key->Character())));
    } else {
      host.Mouse(std::get<MouseEvent>(event));
    }
  }
}

// The bundled demo screens DEMO.1 ... DEMO.10 in the current folder.
void CopyDemoScreens() {
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "DEMO." + std::to_string(k);
    fs::copy_file(fs::path(KB_SOURCE_DIR) / "examples" / name, name);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Compares what this build made with the kept reference, or keeps it when asked to.
void ExpectReference(const std::string& name, const std::string& made) {
  const std::string path = ReferenceFile(name);
  if (const char* write = std::getenv("KB_WRITE_REFERENCES"); write && std::string(write) == "1")
    std::ofstream(path, std::ios::binary) << made;
  EXPECT_TRUE(ReadAll(path) == made)
      << name << " differs from this build's run; KB_WRITE_REFERENCES=1 writes it anew";
}

TEST(ReferenceRunsTest, TheDialogueWithEnterEverywhereWritesTheKeptTemplate) {
  ScratchFolder folder;
  CopyDemoScreens();
  ScriptedHost host;
  Queue(host, reference_runs::DialogueWithEnterEverywhere());
  Console console(host);
  const RunOutcome outcome =
      ProgramDriver(console, Stages{WelcomeScreen, TemplateWizard, LayoutEditor});
  EXPECT_EQ(outcome.code, kExitOk);
  EXPECT_EQ(host.KeysLeft(), 0u);
  const std::string made = ReadAll("DEMO.VLX");
  ASSERT_EQ(made.size(), sizeof(TemplateRecord));
  ExpectReference("DEMO.VLX", made);
}

TEST(ReferenceRunsTest, ThePreviewAfterPgDnShowsTheKeptScreenOfSituationTwo) {
  ScratchFolder folder;
  CopyDemoScreens();
  const std::string bytes = ReadAll(ReferenceFile("DEMO.VLX"));
  const std::optional<TemplateRecord> record =
      ReadTemplate({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(record);
  ScriptedHost host;
  Queue(host, reference_runs::PreviewToSituationTwo());
  Console console(host);
  // The screen as the preview waits for the next key.
  EXPECT_THROW(BrowseTemplate(console, *record, "DEMO"), ScriptEnded);
  const std::string dump = DumpScreen(console.View().screen);
  EXPECT_NE(dump.find("Situation 2"), std::string::npos) << dump;
  ExpectReference("preview-situation-2.txt", dump);
}

TEST(ReferenceRunsTest, TheWorkshopMovesTheWindowAndSavesTheKeptBytes) {
  ScratchFolder folder;
  CopyDemoScreens();
  TemplateRecord before = SoundRecord(3);
  WindowEntry(before, 1, 1).NameEnd = 20;  // a name field with room to move
  const std::string original(reinterpret_cast<const char*>(&before), sizeof before);
  ExpectReference("workshop-DEMO.VLX", original);
  ScratchFolder::Write("DEMO.VLX", original);
  std::ostringstream out;
  std::ostringstream err;
  std::string screen;
  const int code = WorkshopMain({"DEMO"}, out, err, [&](OpenedTemplate& opened) {
    ScriptedHost host;
    Queue(host, reference_runs::WorkshopMovesAndSaves());
    host.Esc();
    Console console(host);
    std::vector<std::string> reports;
    const int code = GuardedWorkshopRun(console, opened, reports);
    screen = DumpScreen(console.View().screen);
    return code;
  });
  EXPECT_EQ(code, kExitOk) << err.str();
  EXPECT_EQ(ReadAll("DEMO.BAK"), original);
  const std::string saved = ReadAll("DEMO.VLX");
  ASSERT_EQ(saved.size(), sizeof(TemplateRecord));
  // Window 1 of situation 1 moved four columns right (one by key, three by the drag) and two
  // rows down, with its name field.
  TemplateRecord moved = before;
  WindowLayout& window = WindowEntry(moved, 1, 1);
  for (uint8_t* column : {&window.Left, &window.Right, &window.NameStart, &window.NameEnd})
    *column += 4;
  for (uint8_t* row : {&window.Top, &window.Bottom, &window.NameRow}) *row += 2;
  EXPECT_TRUE(saved == std::string(reinterpret_cast<const char*>(&moved), sizeof moved));
  ExpectReference("workshop-DEMO-saved.VLX", saved);
}

}  // namespace
}  // namespace kb
