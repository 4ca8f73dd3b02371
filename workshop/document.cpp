#include "workshop/document.h"

namespace kb {

TemplateDocument::TemplateDocument(const TemplateRecord& opened)
    : current_(opened), saved_(opened) {}

TemplateDocument::TemplateDocument(const TemplateRecord& opened, const TemplateRecord& continued)
    : current_(continued), saved_(opened) {}

int TemplateDocument::Situations() const {
  return current_.MaxUsers;
}

bool TemplateDocument::Apply(const TemplateRecord& changed) {
  if (SameBytes(changed, current_)) return false;
  undo_.push_back(current_);
  redo_.clear();
  current_ = changed;
  return true;
}

bool TemplateDocument::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(current_);
  current_ = undo_.back();
  undo_.pop_back();
  return true;
}

bool TemplateDocument::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(current_);
  current_ = redo_.back();
  redo_.pop_back();
  return true;
}

bool TemplateDocument::Modified() const {
  return !SameBytes(current_, saved_);
}

void TemplateDocument::MarkSaved() {
  saved_ = current_;
}

}  // namespace kb
