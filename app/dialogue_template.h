#pragma once

#include <memory>
#include <string>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "template/record.h"

namespace kb {

// The template the dialogue builds: the record and its name, the base of every file name.
struct DialogueTemplate {
  TemplateRecord record{};
  std::string name;
  // The screen that ended the dialogue early, missing or faulty, and how; 0 when none did.
  int faultyScreen = 0;
  ScreenFit faultyFit = ScreenFit::kFits;
};

// How the dialogue plays its screens: one renderer, whose state carries over from the wizard's
// checks into the layout editor, the snapshot, the read buffer and the player over them.
class DialoguePlayback {
 public:
  explicit DialoguePlayback(Console& console)
      : renderer_(console),
        buffer_(std::make_unique<ReadBuffer>()),
        player_(console, renderer_, snapshot_, *buffer_) {}
  DialoguePlayback(const DialoguePlayback&) = delete;
  DialoguePlayback& operator=(const DialoguePlayback&) = delete;

  AnsiPlayer& Player() { return player_; }
  ScreenSnapshot& Snapshot() { return snapshot_; }

 private:
  AnsiRenderer renderer_;
  ScreenSnapshot snapshot_;
  std::unique_ptr<ReadBuffer> buffer_;
  AnsiPlayer player_;
};

}  // namespace kb
