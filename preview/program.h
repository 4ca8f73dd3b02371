#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/program_call.h"
#include "template/record.h"

namespace kb {

// The preview's names: its command and the title of its messages.
inline constexpr ProgramName kPreviewProgram{"kulissenbau-vorschau", "Kulissenbau-Vorschau"};

// The preview takes one NAME and at most one of --check and --png VERZEICHNIS.
inline const CallRules kPreviewCallRules{true, {{"--check", false}, {"--png", true}}};

enum class PreviewMode { Interactive, Check, Png, Help, Version };

// What the command line asks for.
struct PreviewArguments {
  PreviewMode mode = PreviewMode::Interactive;
  std::string name;  // upper-cased, as the dialogue stores it
  std::string pngDirectory;
};

// The arguments' meaning, or nothing when they are wrong (the usage text is then due).
std::optional<PreviewArguments> ParseArguments(const std::vector<std::string>& arguments);

// The German usage text, with the options and exit codes.
std::string UsageText();

// Runs the interactive preview of a loaded template and returns the exit code.
using InteractivePreview = std::function<int(const TemplateRecord&, const std::string& name)>;

// The whole program but the terminal: arguments, loading, --check, --png; returns the exit code.
int PreviewMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const InteractivePreview& interactive);

}  // namespace kb
