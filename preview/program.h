#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "template/record.h"

namespace kb {

// Exit codes of the preview program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // --check found errors, or a picture could not be written
inline constexpr int kExitUnusable = 2;  // wrong call, or a template that cannot be used
// 3: no terminal (kNoTerminalExit of the terminal layer)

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
