/*
 * Turns a command line of the preview into one run and its exit code. Help, version and wrong
 * calls are answered first; what remains is a check, a series of PNG files or the interactive
 * preview, which the caller passes in as a function. The check works on the raw bytes of the
 * template, because it has to report on damaged ones, while the other two need a record that
 * loaded cleanly. Checks and pictures draw on an offscreen host and so need no terminal. Results
 * go to out and problems to err, both in German.
 */
#include "preview/program.h"

#include <cstring>

#include "base/version.h"
#include "chat/check.h"
#include "chat/composer.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "console/program_exit.h"
#include "frame/guarded_run.h"
#include "preview/png_export.h"
#include "system/file_names.h"
#include "system/files.h"
#include "template/template_file.h"
#include "template/template_reader.h"

namespace kb {
namespace {

// Loads NAME.VLX for showing; nothing, with a German message on err, when it cannot be used.
std::optional<TemplateRecord> LoadForPreview(const std::string& name, std::ostream& err) {
  // Handed out only when reading succeeded; otherwise the reader's message goes to err and the
  // caller gets nothing.
  TemplateRecord record;
  std::string problem;
  if (ReadShowableTemplate(name, TemplatePath(name), record, problem)) return record;
  err << problem << "\n";
  return std::nullopt;
}

// The line after the findings when there is no error: all is well, or only hints were found.
std::string OkLine(const std::string& name, int screens, size_t hints) {
  // Names the first and the last ANSI file: for DEMO with 3 situations, DEMO.1 to DEMO.3.
  const std::string files = ShownName(TemplateFileName(name)) + " und die Ansi-Dateien " +
                            ShownName(ScreenFileName(name, 1)) + " bis " +
                            ShownName(ScreenFileName(name, screens));
  if (hints == 0) return "OK: " + files + " sind in Ordnung.";
  // German needs the singular for exactly one hint.
  return "OK: " + files + " haben keine Fehler, " + std::to_string(hints) +
         (hints == 1 ? " Hinweis." : " Hinweise.");
}

// Checks NAME.VLX and its screens and prints one line per finding, then an OK line when no
// finding is an error.
int RunCheck(const std::string& name, std::ostream& out, std::ostream& err) {
  const std::string fileName = TemplatePath(name);
  TemplateFileBytes file;
  std::string problem;
  // Only a file that cannot be read ends here. One that is read but has wrong contents goes on and
  // is described by findings.
  if (!ReadTemplateFile(fileName, file, problem)) {
    err << problem << "\n";
    return kExitUnusableTemplate;
  }
  std::vector<Finding> findings = CheckTemplateBytes(fileName, file.size, file.bytes);
  int screens = 0;
  // Without a usable record the number of situations is unknown, so the screens are skipped, but
  // the findings about the template are still printed.
  if (const std::optional<TemplateRecord> record = ReadTemplate(file.bytes)) {
    screens = CheckedSituations(*record);
    OffscreenHost host;
    // The console draws on the host, which therefore has to be declared first and outlive it.
    Console console(host);
    for (Finding& finding : CheckScreens(console, name, screens))
      findings.push_back(std::move(finding));
  }
  // Findings about the template come before those about its screens, in the order they were added.
  for (const Finding& finding : findings) out << FindingLine(finding) << "\n";
  if (HasError(findings)) return kExitCheckFoundErrors;
  // No finding is an error at this point, so their number is the number of hints.
  out << OkLine(name, screens, findings.size()) << "\n";
  return kExitOk;
}

// Makes sure the picture folder and the folders above it exist, creating each missing one;
// false with a German message naming the folder that is not one or cannot be made.
bool PrepareDirectory(const std::string& directory, std::ostream& err) {
  const FoldersOutcome outcome = MakeFolders(directory);
  switch (outcome.made) {
    case FoldersMade::kMade:
      return true;
    // A path that exists as something else has no system error to explain it, so it gets a
    // sentence of its own.
    case FoldersMade::kNotAFolder:
      err << outcome.failed << " ist kein Verzeichnis.\n";
      return false;
    // Leaves the switch for the message below, which adds the system's cause.
    case FoldersMade::kFailed:
      break;
  }
  err << DescribeSystemError("Kann das Verzeichnis " + outcome.failed + " nicht anlegen",
                             outcome.error)
      << ".\n";
  return false;
}

// Writes DIR/NAME-s.png for every situation of the template.
int RunPng(const TemplateRecord& record, const PreviewArguments& arguments, std::ostream& out,
           std::ostream& err) {
  // Loaded before the folder is prepared, so a missing library leaves no empty folder behind.
  const PictureLibrary pictures;
  if (!pictures.Ready()) {
    err << pictures.Problem() << "\n";
    return kExitNotBuiltIn;
  }
  if (!PrepareDirectory(arguments.pngDirectory, err)) return kExitPictureNotWritten;
  OffscreenHost host;
  // One console serves all situations: the composer draws on it and WriteScreenPng then reads the
  // same cells, so each picture must be written before the next Compose().
  Console console(host);
  SituationComposer composer(console, record, arguments.name);
  for (int s = 1; s <= record.MaxUsers; ++s) {
    // A missing ANSI file is reported but is no failure: the picture is still written and the exit
    // code stays as it is.
    if (!composer.Compose(s))
      err << "Ansi-Datei " << ShownName(ScreenFileName(arguments.name, s))
          << " fehlt; das Bild zeigt nur die Fenster.\n";
    // The folder part of the name is dropped, so the template vorlagen/DEMO gives DEMO-2.png in
    // the picture folder for situation 2.
    const std::string path = arguments.pngDirectory + "/" +
                             DiskPath(arguments.name.substr(LastPartStart(arguments.name)),
                                      "-" + std::to_string(s) + ".png");
    std::string problem;
    // The first picture that cannot be written ends the run; those written before it stay.
    if (!WriteScreenPng(pictures, console, path, problem)) {
      err << problem << "\n";
      return kExitPictureNotWritten;
    }
    // Printed after the write succeeded, so out lists just the files that exist.
    out << path << "\n";
  }
  return kExitOk;
}

// What a parsed command line asks of the preview; nothing for a wrong call.
std::optional<PreviewArguments> PreviewArgumentsOf(const ProgramCall& call) {
  switch (call.kind) {
    case CallKind::kHelp:
      return PreviewArguments{PreviewMode::Help, {}, {}};
    case CallKind::kVersion:
      return PreviewArguments{PreviewMode::Version, {}, {}};
    case CallKind::kWrong:
      return std::nullopt;
    case CallKind::kRun:
      break;
  }
  // Whatever is neither --check nor --png counts as interactive. An option added to the call rules
  // needs a case here too, or it would open the interactive preview.
  const PreviewMode mode = call.option == "--check" ? PreviewMode::Check
                           : call.option == "--png" ? PreviewMode::Png
                                                    : PreviewMode::Interactive;
  // The value is the picture folder that follows --png.
  return PreviewArguments{mode, call.name, call.value};
}

}  // namespace

// Gives the parsed arguments without running anything. PreviewMain takes the same two steps
// separately, since it also needs the ProgramCall in between.
std::optional<PreviewArguments> ParseArguments(const std::vector<std::string>& arguments) {
  return PreviewArgumentsOf(ParseCall(arguments, kPreviewCallRules));
}

std::string UsageText() {
  // Goes in directly below the description of --png, indented to its text column and with its own
  // line end; when pictures are built in it is empty and leaves no gap.
  const std::string pngMissing =
      PngExportBuiltIn()
          ? ""
          : "                     (nicht eingebaut: ohne libansilove gebaut, Exit-Code 2)\n";
  // Options, keys and exit codes are spelled out by hand, so a change to NextSituation, the call
  // rules or the kExit constants has to be repeated here. The umlauts are UTF-8, unlike the CP437
  // text drawn on the console.
  return "Aufruf: kulissenbau-vorschau [--check | --png VERZEICHNIS] NAME\n"
         "       kulissenbau-vorschau -h | --help | --version\n"
         "\n"
         "Zeigt die Chatsituationen des Templates NAME.VLX mit den Ansi-Dateien\n"
         "NAME.1 ... NAME.n so, wie das Chatmodul sie zeigt: jedes Fenster mit\n"
         "Beispieltext in seinen Farben, jedes Namensfeld mit einem Beispielnamen,\n"
         "Zeile 24 mit dem Statustext. NAME wird wie im Dialog groß geschrieben und\n"
         "darf ein Verzeichnis enthalten (vorlagen/DEMO); sonst gilt das aktuelle.\n"
         "\n"
         "  (ohne Option)      im Terminal ansehen: Pfeil rechts/Bild ab weiter,\n"
         "                     Pfeil links/Bild auf zurück, 1-9 und 0 (=10) wählen,\n"
         "                     Esc oder q beenden\n"
         "  --png VERZEICHNIS  je Situation ein Bild VERZEICHNIS/NAME-1.png ... NAME-n.png,\n"
         "                     640x400 Punkte, VGA-Farben und -Schrift; fehlende\n"
         "                     Verzeichnisse werden angelegt\n" +
         pngMissing +
         "  --check            prüft NAME.VLX und die Ansi-Dateien, eine Zeile je Befund:\n"
         "                     \"Fehler: ...\" (die Vorlage ist kaputt: Dateigröße,\n"
         "                     Wertebereiche, Ecken oder Namensfeld verkehrt herum,\n"
         "                     Ansi-Datei fehlt oder ist länger als 23 Zeilen) oder\n"
         "                     \"Hinweis: ...\" (erlaubt, aber einen Blick wert: ein\n"
         "                     Beispielname, der in die Zeile gerückt wird, Fenster oder\n"
         "                     Namensfelder, die sich überschneiden); ohne Fehler zum\n"
         "                     Schluss eine Zeile \"OK: ...\"\n"
         "  -h, --help         diese Hilfe\n"
         "  --version          Programmname und Version\n"
         "\n"
         "Exit-Codes: 0 in Ordnung (bei --check: keine Fehler, Hinweise sind erlaubt);\n"
         "1 --check fand Fehler, oder ein Bild ließ sich nicht schreiben; 2 falscher\n"
         "Aufruf, oder NAME.VLX fehlt oder ist unbrauchbar, oder --png ohne Bilder\n"
         "gebaut oder libansilove nicht installiert, oder Laufzeitfehler (Bericht auf\n"
         "der Standardfehlerausgabe); 3 kein Terminal; 128 + n durch das Signal n\n"
         "beendet; 255 mit Strg-C abgebrochen.\n";
}

// Runs the preview for the given arguments and returns the exit code. The streams and the
// interactive part are parameters, so a caller can run it without a terminal.
int PreviewMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const InteractivePreview& interactive) {
  const ProgramCall call = ParseCall(arguments, kPreviewCallRules);
  // Has to come before the dereference below: a wrong call yields no PreviewArguments, and it is
  // answered and left here.
  if (const std::optional<int> code = AnswerCall(call, kPreviewProgram, UsageText(), out, err))
    return *code;
  const PreviewArguments parsed = *PreviewArgumentsOf(call);
  // Asked before the template is read, so this answer does not depend on whether NAME.VLX can be
  // used.
  if (parsed.mode == PreviewMode::Png && !PngExportBuiltIn()) {
    err << kPngNotBuiltIn << "\n";
    return kExitNotBuiltIn;
  }
  // The lambda's return type is deduced, so each return in it must have the same type, int.
  return GuardedRun(kPreviewProgram.title, err, [&] {
    // Comes before loading, since LoadForPreview would turn away the very templates whose faults
    // the check is meant to list.
    if (parsed.mode == PreviewMode::Check) return RunCheck(parsed.name, out, err);
    const std::optional<TemplateRecord> record = LoadForPreview(parsed.name, err);
    if (!record) return kExitUnusableTemplate;
    if (parsed.mode == PreviewMode::Png) return RunPng(*record, parsed, out, err);
    // Gets a record that has already been loaded, so the interactive part does not have to deal
    // with unusable templates.
    return interactive(*record, parsed.name);
  });
}

}  // namespace kb
