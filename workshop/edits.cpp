#include "workshop/edits.h"

namespace kb {

Rect WindowRect(const WindowLayout& e) {
  return {std::min(e.Top, e.Bottom), std::min(e.Left, e.Right), std::max(e.Top, e.Bottom),
          std::max(e.Left, e.Right)};
}

Rect NameFieldRect(const WindowLayout& e) {
  return {e.NameRow, std::min(e.NameStart, e.NameEnd), e.NameRow, std::max(e.NameStart, e.NameEnd)};
}

TemplateRecord MoveWindow(const TemplateRecord& record, int, int, int, int) {
  return record;
}

TemplateRecord ResizeWindow(const TemplateRecord& record, int, int, int, int) {
  return record;
}

TemplateRecord MoveNameField(const TemplateRecord& record, int, int, int, int) {
  return record;
}

TemplateRecord CopyPreviousSituation(const TemplateRecord& record, int) {
  return record;
}

TemplateRecord ReplaceWindow(const TemplateRecord& record, int s, int w, const WindowLayout& entry) {
  TemplateRecord changed = record;
  WindowEntry(changed, s, w) = entry;
  return changed;
}

}  // namespace kb
