#pragma once

#include "console/screen.h"
#include "template/record.h"

namespace kb {

// The changes the workshop makes to a template: each takes the record and gives the changed
// one, so that a document can keep every state for undo. Situations s and windows w are 1-based
// (w <= s); none of them touches a byte outside the entry or field it changes, and one given a
// window that does not exist gives the record back unchanged. A window or name field stored the
// wrong way round is moved as the cells it spans, and its bytes keep their order. A coordinate
// of a broken template that already lies outside rows 1-23 / columns 1-80 (0, 200 ...) may only
// come nearer: an edit never takes any part further out, and no byte wraps.

// The cells a window covers, corners in order whatever order its bytes hold.
Rect WindowRect(const WindowLayout& entry);
// The cells of a window's name field (one row), ends in order.
Rect NameFieldRect(const WindowLayout& entry);

// Moves window w of situation s and its name field together by up to (rows, columns); each
// direction stops where any part would leave rows 1-23 or columns 1-80.
TemplateRecord MoveWindow(const TemplateRecord& record, int s, int w, int rows, int columns);
// Moves the window's bottom-right corner by up to (rows, columns): the window stays at least
// 1x1 and inside rows 1-23, columns 1-80; the name field stays where it is. The bytes moved are
// the ones that hold the bottom and right of the spanned rectangle (Bottom and Right when equal).
TemplateRecord ResizeWindow(const TemplateRecord& record, int s, int w, int rows, int columns);
// Moves the name field alone by up to (rows, columns), kept inside rows 1-23, columns 1-80.
TemplateRecord MoveNameField(const TemplateRecord& record, int s, int w, int rows, int columns);
// Moves the first column of the name field by up to `columns`: never past its last column, never
// before column 1. The byte moved is the one that holds the left of the spanned cells.
TemplateRecord MoveNameStart(const TemplateRecord& record, int s, int w, int columns);
// Moves the last column of the name field by up to `columns`: never before its first column,
// never past column 80. The byte moved is the one that holds the right of the spanned cells.
TemplateRecord MoveNameEnd(const TemplateRecord& record, int s, int w, int columns);
// Copies windows 1 ... s-1 of situation s-1 into situation s (2 <= s <= 10); window s stays.
// Situation 1 has no previous one: the record comes back unchanged.
TemplateRecord CopyPreviousSituation(const TemplateRecord& record, int s);
// Puts one whole window entry in place.
TemplateRecord ReplaceWindow(const TemplateRecord& record, int s, int w, const WindowLayout& entry);

}  // namespace kb
