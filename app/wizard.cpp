#include "app/wizard.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/text.h"
#include "system/file_names.h"
#include "template/record.h"
#include "widgets/colour_step.h"
#include "widgets/colours.h"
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
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.HighIntensity();
  CentredLine(console, kTitle);
  console.LowIntensity();
  console.PutLine("");
}

// Asks for the template name, again after a name no file on this system can have; false when
// it is left empty.
bool AskTemplateName(Console& console, std::string& name) {
  PutLines(console, {"Jedes Template besteht aus mehreren Dateien, und zwar aus dem",
                     "Templatefile <NAME>.VLX und aus den Ansis <NAME>.1, <NAME>.2 usw.", ""});
  for (;;) {
    name.clear();
    InputField(console, "Dateiname des Templates (ohne Extension):", name, 8);
    if (name.empty()) return false;
    UpperCaseText(name);
    const std::string why = WhyNoFileName(name);
    if (why.empty()) return true;
    PutLines(console, {why, ""});
  }
}

// Asks for the number of users until the answer is 2 to 10.
void AskMaxUsers(Console& console, TemplateRecord& record) {
  PutLines(console, {"", "Tip: Falls Du z.B. sowieso nur 5 Lines in Deiner Mailbox hast,",
                     "kannst Du Dir das Malen von überflüssigen Ansis sparen, wenn Du",
                     "bei der nächsten Frage 5 eingibst.", ""});
  const std::string question =
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)?");
  do {
    std::string answer;
    InputField(console, question, answer, 2);
    record.MaxUsers = static_cast<uint8_t>(TextToInt(answer) & 0xFF);
  } while (record.MaxUsers < kMinUsers || record.MaxUsers > kMaxUsers);
  console.PutLine("");
}

// Waits for Enter after an error message.
void PauseForEnter(Console& console) {
  std::string answer;
  InputField(console, Cp437FromUtf8("Bitte [Return] drücken: "), answer, 0);
}

// Checks that every screen NAME.1 ... NAME.n exists and fits; false, after the explanation and
// a pause for Enter, at the first faulty one.
bool CheckAllScreens(Console& console, DialogueTemplate& target, AnsiPlayer& player) {
  for (int k = 1; k <= target.record.MaxUsers; ++k) {
    const std::string fileName = ScreenFileName(target.name, k);
    console.PutText(Cp437FromUtf8("Überprüfe ") + fileName + " ... ");
    const ScreenFit fit = player.CheckAnsiScreen(ScreenDiskPath(target.name, k));
    switch (fit) {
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
    target.faultyScreen = k;
    target.faultyFit = fit;
    PauseForEnter(console);
    return false;
  }
  return true;
}

// Asks for a text field of the record, offering its current text as the start.
void AskDescription(Console& console, TemplateRecord& record) {
  PutLines(console, {"Gib nun eine kurze Copyright-Info oder Beschreibung des Templates ein:"});
  std::string description = FieldText(record.Description);
  InputField(console, "", description, kTextCapacity);
  StoreText(record.Description, description);
  console.PutLine("");
}

// Asks for the status text; it is stored behind a leading blank, which is not offered again.
void AskStatusText(Console& console, TemplateRecord& record) {
  PutLines(console, {"In Zeile 24 erscheint eine Statuszeile, die z.B. Hinweise zur Bedienung",
                     "enthalten kann. Bitte hier Statuszeilentext eingeben:"});
  std::string status = FieldText(record.StatusText);
  if (!status.empty() && status[0] == ' ') status.erase(0, 1);
  InputField(console, "", status, kTextCapacity - 1);  // behind the blank
  StoreText(record.StatusText, " " + status);
  console.PutLine("");
}

// Lets the operator pick the status line colours on a preview of the whole row.
void ChooseStatusColours(Console& console, TemplateRecord& record) {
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
  console.SetAttribute(colours::kNormal);
  console.PutText("\r\n\r\n");
}

// Asks for one bracket character; an empty answer gives a blank.
uint8_t AskBracket(Console& console, std::string_view prompt, char start) {
  std::string answer(1, start);
  InputField(console, Cp437FromUtf8(prompt), answer, 1);
  return answer.empty() ? ' ' : static_cast<uint8_t>(answer[0]);
}

}  // namespace

WelcomeChoice WelcomeScreen(Console& console) {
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
  return static_cast<WelcomeChoice>(ChooseOnMenuBar(
      console, Cp437FromUtf8("Wähle 'Weiter', um mit dem Erstellen des Templates zu beginnen."),
      {"Weiter", "Programmabbruch"}, 1));
}

WizardChoice TemplateWizard(Console& console, DialogueTemplate& target, AnsiPlayer& player) {
  TemplateRecord& record = target.record;
  StartScreen(console);
  if (!AskTemplateName(console, target.name)) return WizardChoice::kAbort;
  AskMaxUsers(console, record);
  if (!CheckAllScreens(console, target, player)) return WizardChoice::kAbort;

  StartScreen(console);
  AskDescription(console, record);
  AskStatusText(console, record);
  ChooseStatusColours(console, record);
  PutLines(console, {"Welche Zeichen sollen als Klammern bei den Usernamen verwendet werden?"});
  record.OpenBracket = AskBracket(console, "Öffnende Klammer   : ", '[');
  record.CloseBracket = AskBracket(console, "Schließende Klammer: ", ']');
  PutLines(console, {"", "Nun musst Du nur noch die Position und Farben der Fenster einstellen.",
                     "Du wirst dabei von der Menüleiste am unteren Bildrand geleitet.", "",
                     "Du kannst an jeder Stelle [Esc] drücken, falls Du einen Fehler",
                     "gemacht hast und noch einmal den aktuellen Screen von vorne",
                     "beginnen willst oder [Return], falls Du weitermachen willst."});
  return static_cast<WizardChoice>(ChooseOnMenuBar(
      console, Cp437FromUtf8("Wähle 'Weiter', um mit der Erstellung des Templates fortzufahren."),
      {"Weiter", "Nochmal alles von vorn", "Programmabbruch"}, 1));
}

}  // namespace kb
