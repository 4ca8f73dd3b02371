#include "preview/program.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/offscreen_host.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "preview/check.h"
#include "preview/composer.h"
#include "preview/png_export.h"
#include "template/template_file.h"
#include "template/template_reader.h"

namespace kb {
namespace {

// True for a name that can stand before ".VLX" in the current directory.
bool UsableName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name[0] != '-';
}

// Loads NAME.VLX for showing; nothing, with a German message on err, when it cannot be used.
std::optional<TemplateRecord> LoadForPreview(const std::string& name, std::ostream& err) {
  const std::string fileName = TemplateFileName(name);
  TemplateFileBytes file;
  std::string problem;
  if (!ReadTemplateFile(fileName, file, problem)) {
    err << problem << "\n";
    return std::nullopt;
  }
  const std::optional<TemplateRecord> record = ReadTemplate(file.bytes);
  if (!record || file.size != kTemplateFileSize) {
    err << fileName << " ist unbrauchbar: " << file.size << " statt " << kTemplateFileSize
        << " Bytes.\n";
    return std::nullopt;
  }
  problem = PreviewProblem(*record);
  if (!problem.empty()) {
    err << fileName << " ist unbrauchbar: " << problem
        << " Einzelheiten zeigt kulissenbau-vorschau --check " << name << ".\n";
    return std::nullopt;
  }
  return record;
}

// Checks NAME.VLX and its screens and prints one line per finding, or an OK line.
int RunCheck(const std::string& name, std::ostream& out, std::ostream& err) {
  const std::string fileName = TemplateFileName(name);
  TemplateFileBytes file;
  std::string problem;
  if (!ReadTemplateFile(fileName, file, problem)) {
    err << problem << "\n";
    return kExitUnusable;
  }
  std::vector<std::string> findings = CheckTemplateBytes(fileName, file.size, file.bytes);
  int screens = 0;
  if (const std::optional<TemplateRecord> record = ReadTemplate(file.bytes)) {
    screens = CheckedSituations(*record);
    OffscreenHost host;
    Console console(host);
    for (std::string& finding : CheckScreens(console, name, screens))
      findings.push_back(std::move(finding));
  }
  for (const std::string& finding : findings) out << finding << "\n";
  if (!findings.empty()) return kExitFindings;
  out << "OK: " << fileName << " und die Ansi-Dateien " << ScreenFileName(name, 1) << " bis "
      << ScreenFileName(name, screens) << " sind in Ordnung.\n";
  return kExitOk;
}

// Makes sure the picture folder exists; false with a German message when it cannot.
bool PrepareDirectory(const std::string& directory, std::ostream& err) {
  struct stat status {};
  if (stat(directory.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return true;
    err << directory << " ist kein Verzeichnis.\n";
    return false;
  }
  if (mkdir(directory.c_str(), 0755) == 0) return true;
  err << DescribeSystemError("Kann das Verzeichnis " + directory + " nicht anlegen", errno)
      << ".\n";
  return false;
}

// Writes DIR/NAME-s.png for every situation of the template.
int RunPng(const TemplateRecord& record, const PreviewArguments& arguments, std::ostream& out,
           std::ostream& err) {
  if (!PrepareDirectory(arguments.pngDirectory, err)) return kExitFindings;
  OffscreenHost host;
  Console console(host);
  SituationComposer composer(console, record, arguments.name);
  for (int s = 1; s <= record.MaxUsers; ++s) {
    if (!composer.Compose(s))
      err << "Ansi-Datei " << ScreenFileName(arguments.name, s) << " fehlt; das Bild zeigt nur "
          << "die Fenster.\n";
    const std::string path =
        arguments.pngDirectory + "/" + arguments.name + "-" + std::to_string(s) + ".png";
    std::string problem;
    if (!WriteScreenPng(console, path, problem)) {
      err << problem << "\n";
      return kExitFindings;
    }
    out << path << "\n";
  }
  return kExitOk;
}

}  // namespace

std::optional<PreviewArguments> ParseArguments(const std::vector<std::string>& arguments) {
  PreviewArguments parsed;
  bool modeGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help")
      return PreviewArguments{PreviewMode::Help, {}, {}};
    if (argument == "--check" || argument == "--png") {
      if (modeGiven) return std::nullopt;
      modeGiven = true;
      parsed.mode = argument == "--check" ? PreviewMode::Check : PreviewMode::Png;
      if (parsed.mode == PreviewMode::Png) {
        if (++i == arguments.size() || arguments[i].empty()) return std::nullopt;
        parsed.pngDirectory = arguments[i];
      }
      continue;
    }
    if (!parsed.name.empty() || !UsableName(argument)) return std::nullopt;
    parsed.name = argument;
  }
  if (parsed.name.empty()) return std::nullopt;
  UpperCaseText(parsed.name);
  return parsed;
}

std::string UsageText() {
  const std::string pngMissing =
      PngExportBuiltIn()
          ? ""
          : "                     (nicht eingebaut: ohne libansilove gebaut, Exit-Code 2)\n";
  return "Aufruf: kulissenbau-vorschau [--check | --png VERZEICHNIS] NAME\n"
         "\n"
         "Zeigt die Chatsituationen des Templates NAME.VLX mit den Ansi-Dateien\n"
         "NAME.1 ... NAME.n aus dem aktuellen Verzeichnis so, wie das Chatmodul sie zeigt:\n"
         "jedes Fenster mit Beispieltext in seinen Farben, jedes Namensfeld mit einem\n"
         "Beispielnamen, Zeile 24 mit dem Statustext. NAME wird wie im Dialog groß geschrieben.\n"
         "\n"
         "  (ohne Option)      im Terminal ansehen: Pfeil rechts/Bild ab weiter,\n"
         "                     Pfeil links/Bild auf zurück, 1-9 und 0 (=10) wählen,\n"
         "                     Esc oder q beenden\n"
         "  --png VERZEICHNIS  je Situation ein Bild VERZEICHNIS/NAME-1.png ... NAME-n.png,\n"
         "                     640x400 Punkte, VGA-Farben und -Schrift (wird angelegt)\n" +
         pngMissing +
         "  --check            prüft NAME.VLX und die Ansi-Dateien, eine Zeile je Befund\n"
         "  -h, --help         diese Hilfe\n"
         "\n"
         "Exit-Codes: 0 in Ordnung; 1 Befunde von --check, oder ein Bild ließ sich nicht\n"
         "schreiben; 2 falscher Aufruf, oder NAME.VLX fehlt oder ist unbrauchbar;\n"
         "3 kein Terminal; 255 mit Strg-C abgebrochen.\n";
}

int PreviewMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const InteractivePreview& interactive) {
  const std::optional<PreviewArguments> parsed = ParseArguments(arguments);
  if (!parsed) {
    err << UsageText();
    return kExitUnusable;
  }
  if (parsed->mode == PreviewMode::Help) {
    out << UsageText();
    return kExitOk;
  }
  if (parsed->mode == PreviewMode::Png && !PngExportBuiltIn()) {
    err << kPngNotBuiltIn << "\n";
    return kExitUnusable;
  }
  try {
    if (parsed->mode == PreviewMode::Check) return RunCheck(parsed->name, out, err);
    const std::optional<TemplateRecord> record = LoadForPreview(parsed->name, err);
    if (!record) return kExitUnusable;
    if (parsed->mode == PreviewMode::Png) return RunPng(*record, *parsed, out, err);
    return interactive(*record, parsed->name);
  } catch (const RuntimeFailure& failure) {
    err << "Laufzeitfehler: " << failure.what() << "\n";
    return kExitFindings;
  }
}

}  // namespace kb
