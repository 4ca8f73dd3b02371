#pragma once

#include "console/console.h"
#include "template/record.h"

namespace kb {

// The form over the record's general settings (description, status text, status colours,
// brackets, the number of users 2-10) in a framed window in the middle of the screen. Tab
// Shift-Tab Up Down move between the fields. Enter stores every changed field into the record
// and returns true; a field left as it was changes no byte, and a changed number of users is
// MaxUsers alone (the caller lays out situations it adds). Esc returns false with the record
// untouched. The screen under the form is put back either way.
bool RunSettingsForm(Console& console, TemplateRecord& record);

}  // namespace kb
