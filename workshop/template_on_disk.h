#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/file_identity.h"
#include "template/record.h"

namespace kb {

// What the workshop knows of the NAME.VLX it opened or last saved: the file's identity then
// (nothing when there was none) and the record it held.
struct KnownTemplate {
  std::optional<FileIdentity> identity;
  TemplateRecord record{};
};

// True when the template file at path is no longer the one known: another identity (replaced,
// rewritten, removed or created), or other bytes than the known record.
bool ChangedOnDisk(std::string_view name, const std::string& path, const KnownTemplate& known);

}  // namespace kb
