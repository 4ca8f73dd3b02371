#include "app/wizard.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/text.h"
#include "system/file_names.h"
#include "widgets/colour_step.h"
#include "widgets/input_field.h"
#include "widgets/menu_bar.h"

namespace kb {
namespace {

constexpr std::string_view kTitle = "VORLIX KULISSENBAU";

// Puts each line (written in UTF-8) in CP437 with a line break.
void PutLines(Console& console, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console.PutLine(Cp437FromUtf8(line));
}

// Clears the screen and puts the title centred in high intensity, then an empty line.
void StartScreen(Console& console) {
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.HighIntensity();
  CentredLine(console, kTitle);
  console.LowIntensity();
  console.PutLine("");
}

// Sets up the menu with the given prompt and items, runs it and returns the choice.
int ChooseFromMenu(Program& program, std::string_view prompt,
                   std::initializer_list<std::string_view> items) {
  MenuState& menu = program.menu;
  menu.MenuPrompt = Cp437FromUtf8(prompt);
  menu.MenuCount = 0;
  for (std::string_view item : items) menu.MenuItems[menu.MenuCount++] = Cp437FromUtf8(item);
  menu.MenuSelection = 1;
  RunMenuBar(program.console, menu);
  return menu.MenuSelection;
}

// Asks for the template name; an empty name aborts.
void AskTemplateName(Program& program) {
  Console& console = program.console;
  program.name.clear();
  PutLines(console, {"Jedes Template besteht aus mehreren Dateien, und zwar aus dem",
                     "Templatefile <NAME>.VLX und aus den Ansis <NAME>.1, <NAME>.2 usw.", ""});
  InputField(console, "Dateiname des Templates (ohne Extension):", program.name, 8);
  if (program.name.empty()) AbortProgram(program);
  UpperCaseText(program.name);
}

// Asks for the number of users until the answer is 2 to 10.
void AskMaxUsers(Program& program) {
  Console& console = program.console;
  PutLines(console, {"", "Tip: Falls Du z.B. sowieso nur 5 Lines in Deiner Mailbox hast,",
                     "kannst Du Dir das Malen von überflüssigen Ansis sparen, wenn Du",
                     "bei der nächsten Frage 5 eingibst.", ""});
  const std::string question =
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)?");
  do {
    std::string answer;
    InputField(console, question, answer, 2);
    program.record.MaxUsers = static_cast<uint8_t>(TextToInt(answer) & 0xFF);
  } while (program.record.MaxUsers < 2 || program.record.MaxUsers > 10);
  console.PutLine("");
}

// Waits for Enter after an error message, then aborts.
[[noreturn]] void PauseAndAbort(Program& program) {
  std::string answer;
  InputField(program.console, Cp437FromUtf8("Bitte [Return] drücken: "), answer, 0);
  AbortProgram(program);
}

// Checks that every screen NAME.1 ... NAME.n exists and fits; aborts after a faulty one.
void CheckAllScreens(Program& program) {
  Console& console = program.console;
  for (int k = 1; k <= program.record.MaxUsers; ++k) {
    const std::string fileName = ScreenFileName(program.name, k);
    console.PutText(Cp437FromUtf8("Überprüfe ") + fileName + " ... ");
    switch (program.player->CheckAnsiScreen(ScreenDiskPath(program.name, k))) {
      case ScreenFit::kFits:
        console.PutLine("OK");
        continue;
      case ScreenFit::kMissing:
        PutLines(console,
                 {"DATEI NICHT GEFUNDEN!", "", "Überprüfe, ob die Datei vorhanden ist oder male",
                  "ggf. ein entsprechendes Ansi!", ""});
        break;
      case ScreenFit::kTooTall:
        PutLines(console, {"FEHLERHAFTES ANSI", "",
                           "Die Datei ist zu lang (länger als 23 Zeilen) oder enthält",
                           "fehlerhafte Ansi-Sequenzen. Bitte korrigieren.", ""});
        break;
    }
    PauseAndAbort(program);
  }
}

// Asks for a text field of the record, offering its current text as the start.
void AskDescription(Program& program) {
  Console& console = program.console;
  PutLines(console, {"Gib nun eine kurze Copyright-Info oder Beschreibung des Templates ein:"});
  std::string description = FieldText(program.record.Description);
  InputField(console, "", description, 79);
  StoreText(program.record.Description, description);
  console.PutLine("");
}

// Asks for the status text; it is stored behind a leading blank, which is not offered again.
void AskStatusText(Program& program) {
  Console& console = program.console;
  PutLines(console, {"In Zeile 24 erscheint eine Statuszeile, die z.B. Hinweise zur Bedienung",
                     "enthalten kann. Bitte hier Statuszeilentext eingeben:"});
  std::string status = FieldText(program.record.StatusText);
  if (!status.empty() && status[0] == ' ') status.erase(0, 1);
  InputField(console, "", status, 78);
  StoreText(program.record.StatusText, " " + status);
  console.PutLine("");
}

// Lets the operator pick the status line colours on a preview of the whole row.
void ChooseStatusColours(Program& program) {
  Console& console = program.console;
  TemplateRecord& record = program.record;
  PutLines(console, {"Wähle die Farbe der Statuszeile mit den Cursortasten (Ende mit [Return])"});
  record.StatusForeground = 15;
  record.StatusBackground = 1;
  const std::string status = FieldText(record.StatusText);
  Key key = Key::Character(0);
  do {
    console.SetForeground(record.StatusForeground);
    console.SetBackground(record.StatusBackground);
    console.MoveCursor(1, static_cast<uint8_t>(console.CursorRow()));
    console.PutText(status);
    console.ClearToLineEnd();
    key = ReadKey(console);
    StepColour(record.StatusForeground, record.StatusBackground, key);
  } while (!key.EndsLikeEnter());
  console.SetAttribute(0x07);
  console.PutText("\r\n\r\n");
}

// Asks for one bracket character; an empty answer gives a blank.
uint8_t AskBracket(Console& console, std::string_view prompt, char start) {
  std::string answer(1, start);
  InputField(console, Cp437FromUtf8(prompt), answer, 1);
  return answer.empty() ? ' ' : static_cast<uint8_t>(answer[0]);
}

}  // namespace

WelcomeChoice WelcomeScreen(Program& program) {
  Console& console = program.console;
  StartScreen(console);
  for (std::string_view line : {"Willkommen beim Vorlix Kulissenbau.  Mit diesem Programm",
                                "kannst Du Deine ganz persönliche Chatterumgebung erstellen."})
    CentredLine(console, Cp437FromUtf8(line));
  PutLines(console, {"", ""});
  for (std::string_view line :
       {"Dazu musst Du im Voraus mindestens 2, aber höchstens 10 ANSI-Files",
        "erstellt haben, für jede Chatsituation eines. Diese Ansis müssen die",
        "Extensionen .1 bis .10 haben und im aktuellen Verzeichnis abgespeichert",
        "sein. Dabei ist beispielsweise TEST.1 das ANSI, das angezeigt wird, wenn",
        "nur einer im Chatter ist, TEST.2 das ANSI, für die Situation, falls zwei",
        "User chatten usw., bis maximal 10.", "DIE ANSIS DÜRFEN HÖCHSTENS 23 ZEILEN LANG SEIN!"})
    CentredLine(console, Cp437FromUtf8(line));
  return static_cast<WelcomeChoice>(
      ChooseFromMenu(program, "Wähle 'Weiter', um mit dem Erstellen des Templates zu beginnen.",
                     {"Weiter", "Programmabbruch"}));
}

WizardChoice TemplateWizard(Program& program) {
  Console& console = program.console;
  StartScreen(console);
  AskTemplateName(program);
  AskMaxUsers(program);
  CheckAllScreens(program);

  StartScreen(console);
  AskDescription(program);
  AskStatusText(program);
  ChooseStatusColours(program);
  PutLines(console, {"Welche Zeichen sollen als Klammern bei den Usernamen verwendet werden?"});
  program.record.OpenBracket = AskBracket(console, "Öffnende Klammer   : ", '[');
  program.record.CloseBracket = AskBracket(console, "Schließende Klammer: ", ']');
  PutLines(console, {"", "Nun musst Du nur noch die Position und Farben der Fenster einstellen.",
                     "Du wirst dabei von der Menüleiste am unteren Bildrand geleitet.", "",
                     "Du kannst an jeder Stelle [Esc] drücken, falls Du einen Fehler",
                     "gemacht hast und noch einmal den aktuellen Screen von vorne",
                     "beginnen willst oder [Return], falls Du weitermachen willst."});
  return static_cast<WizardChoice>(
      ChooseFromMenu(program, "Wähle 'Weiter', um mit der Erstellung des Templates fortzufahren.",
                     {"Weiter", "Nochmal alles von vorn", "Programmabbruch"}));
}

}  // namespace kb
