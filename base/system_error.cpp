#include "base/system_error.h"

#include <cerrno>
#include <cstring>

namespace kb {

std::string SystemErrorCause(int error) {
  switch (error) {
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
      return "kein Platz mehr auf dem Datenträger";
    case EDQUOT:
      return "kein Platz mehr auf dem Datenträger (Kontingent erschöpft)";
    case EROFS:
      return "Dateisystem ist schreibgeschützt";
    case EISDIR:
      return "ist ein Verzeichnis";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Verzeichnis";
    case EIO:
      return "Ein-/Ausgabefehler";
    case EMLINK:
      return "zu viele Links auf die Datei";
    case ELOOP:
      return "zu viele symbolische Links im Pfad";
    case ENAMETOOLONG:
      return "Name zu lang";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case EFBIG:
      return "Datei zu groß";
    default:
      return std::strerror(error);
  }
}

std::string DescribeSystemError(const std::string& operation, int error) {
  return operation + ": " + SystemErrorCause(error);
}

SystemError::SystemError(const std::string& operation, int error)
    : RuntimeFailure(DescribeSystemError(operation, error)), operation_(operation), error_(error) {}

}  // namespace kb
