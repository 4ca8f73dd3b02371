/*
 * Compares file identities first and reads the template only when they match; a file that cannot
 * be read as a showable template counts as changed.
 */
#include "workshop/template_on_disk.h"

#include "chat/check.h"

namespace kb {

bool ChangedOnDisk(std::string_view name, const std::string& path, const KnownTemplate& known) {
  const std::optional<FileIdentity> now = IdentityOf(path);
  if (now != known.identity) return true;
  if (!now) return false;  // not there then, not there now
  TemplateRecord record;
  std::string ignored;
  return !ReadShowableTemplate(name, path, record, ignored) || !SameBytes(record, known.record);
}

}  // namespace kb
