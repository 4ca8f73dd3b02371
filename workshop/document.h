#pragma once

#include <vector>

#include "template/record.h"

namespace kb {

// The template being edited: the current record, every earlier state for undo, the undone ones
// for redo, and the record as last saved (or opened).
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
  bool Undo();
  bool Redo();

  // True while the current record differs from the one last saved, byte for byte.
  bool Modified() const;
  // The current record has been written: it is now the saved state.
  void MarkSaved();

 private:
  TemplateRecord current_;
  TemplateRecord saved_;
  std::vector<TemplateRecord> undo_;
  std::vector<TemplateRecord> redo_;
};

}  // namespace kb
