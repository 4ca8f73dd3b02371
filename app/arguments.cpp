/*
 * Holds the dialogue's usage text and answers the calls that ask for something other than the
 * dialogue. ParseCall sorts the arguments by kDialogueCallRules, and AnswerCall turns the result
 * into output and an exit code.
 */
#include "app/arguments.h"

namespace kb {

std::string DialogueUsageText() {
  // The text stays UTF-8, since it goes to a stream and not to the CP437 console. The tests search
  // it for parts that include line breaks.
  return "Aufruf: kulissenbau [-h | --help | --version]\n"
         "\n"
         "Baut im Terminal Schritt für Schritt das Template NAME.VLX für das Chatmodul:\n"
         "zu den Ansi-Dateien NAME.1 ... NAME.n (2 bis 10, höchstens 23 Zeilen lang) im\n"
         "aktuellen Verzeichnis die allgemeinen Einstellungen und je Chatsituation die\n"
         "Fenster und Namensfelder. Ohne Argumente beginnt der Dialog; das Terminal muss\n"
         "mindestens 80x25 Zeichen groß sein. Strg-C bricht jederzeit ab.\n"
         "\n"
         "  -h, --help   diese Hilfe\n"
         "  --version    Programmname und Version\n"
         "\n"
         "Exit-Codes: 0 Template gespeichert, oder \"Programmabbruch\" gewählt, kein Name\n"
         "angegeben, eine Ansi-Datei bei der Prüfung fehlerhaft; 1 eine Ansi-Datei fehlte\n"
         "beim Gestalten, oder NAME.VLX ließ sich nicht speichern; 2 Laufzeitfehler\n"
         "(Bericht auf der Standardfehlerausgabe), oder falscher Aufruf; 3 kein Terminal;\n"
         "128 + n durch das Signal n beendet, etwa 129 SIGHUP, 143 SIGTERM; 255 mit\n"
         "Strg-C abgebrochen.\n";
}

std::optional<int> AnswerDialogueCall(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& err) {
  // The code 0 of --help is a value too, so callers must test has_value().
  return AnswerCall(ParseCall(arguments, kDialogueCallRules), kDialogueProgram, DialogueUsageText(),
                    out, err);
}

}  // namespace kb
