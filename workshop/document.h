#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "template/record.h"

namespace kb {

// What one step of the history did: the command's German past-tense phrase (a UTF-8 literal the
// history keeps as a pointer; a '#' in it stands for the window's number) and the situation and
// window it concerned (situation 0 for the general settings, window 0 for a whole situation).
struct StepInfo {
  const char* label = nullptr;
  uint8_t situation = 0;
  uint8_t window = 0;
};

// The bytes of the record one step of the history changed: the first and the last offset
// (0-2388) whose byte differs before and after it, and what the step did there.
struct HistoryStep {
  uint16_t first = 0;
  uint16_t last = 0;
  StepInfo info;
};

// What a step that changed the bytes from `first` to `last` concerned, told by where they lie:
// the general settings before the windows, else the situation and window their entries belong to.
StepInfo PlaceOfBytes(size_t first, size_t last);

// The template being edited: the current record, the history of steps (each kept as the runs of
// bytes it changed, before and after) for undo and redo, and the record as last saved (or
// opened).
class TemplateDocument {
 public:
  explicit TemplateDocument(const TemplateRecord& opened);
  // Starts from a record kept after an interrupted run: `opened` stays the saved state.
  TemplateDocument(const TemplateRecord& opened, const TemplateRecord& continued);

  const TemplateRecord& Record() const { return current_; }
  // The record as last saved (or opened).
  const TemplateRecord& Saved() const { return saved_; }
  // MaxUsers: the situations the template has (2-10 once opened).
  int Situations() const;

  // Makes `changed` the current record as one undo step; false (and no step) when it equals the
  // current one. A new change forgets what was undone.
  bool Apply(const TemplateRecord& changed);
  // As Apply, the step told by `info` (one without a label told by its bytes); with `merge`, the
  // change joins the newest step instead (which keeps its bytes before), and a step that comes
  // back to them is dropped.
  bool Apply(const TemplateRecord& changed, const StepInfo& info, bool merge = false);
  bool Undo();
  bool Redo();

  // The step Undo would take back, or null when there is none; valid until the next Apply.
  const HistoryStep* NextUndo() const;
  // The step Redo would make again, or null when there is none; valid until the next Apply.
  const HistoryStep* NextRedo() const;
  // How many steps Undo can take back.
  size_t UndoSteps() const { return done_; }
  // The memory the history holds: its steps, their bytes and the storage's room still free.
  size_t HistoryBytes() const;

  // True while the current record differs from the one last saved, byte for byte.
  bool Modified() const;
  // The current record has been written: it is now the saved state.
  void MarkSaved();

 private:
  // One step of the history: the bytes it changed and where its runs lie in the storage.
  struct StoredStep {
    HistoryStep range;
    uint32_t chunk;  // index into chunks_
    uint16_t at;     // offset of its runs in the chunk
    uint16_t size;   // bytes of its runs
  };

  // Drops the undone steps and their bytes.
  void ForgetUndone();
  // Keeps the runs in which `changed` differs from the current record as the newest step.
  void Store(const TemplateRecord& changed, const StepInfo& info);
  // Takes the newest step out of the history and its storage, its change still in the record.
  void DropNewest();
  // The chunk with room for `size` more bytes at its end, started anew when the last is full.
  uint32_t ChunkWithRoom(size_t size);
  // Puts the bytes every run of the step held before it (or after it) into the current record.
  void Restore(const StoredStep& step, bool after);

  TemplateRecord current_;
  TemplateRecord saved_;
  std::deque<StoredStep> steps_;  // oldest first; those from done_ on have been undone
  size_t done_ = 0;
  std::vector<std::vector<uint8_t>> chunks_;  // the steps' runs one after the other
};

}  // namespace kb
