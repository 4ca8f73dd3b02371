/*
 * Turns an error number into a German message and carries it in an exception. The number is looked
 * up in three steps: the known causes first, then the range reserved for Windows error codes, and
 * last the system's own text. The exception's message is the operation, a colon and that cause, so
 * callers phrase the operation to read well before it.
 */
#include "base/system_error.h"

#include <cerrno>
#include <cstring>

namespace kb {
namespace {

// The German cause of the errno values the programs can meet; empty for any other.
std::string KnownCause(int error) {
  // The labels starting with k are the program's own codes and share one number space with errno.
  // Two labels with the same value do not compile, so a new code must differ from every errno
  // value listed here.
  switch (error) {
    case kNotRegularFile:
      return "ist keine gewöhnliche Datei";
    case kFileInUse:
      return "wird gerade von einem anderen Programm benutzt";
    case kRangeLocked:
      return "ist von einem anderen Programm gesperrt";
    case kNameNotAllowed:
      return "ist unter Windows kein zulässiger Dateiname";
    case kDriveNotReady:
      return "Laufwerk nicht bereit";
    case kNetworkGone:
      return "Netzwerkpfad nicht erreichbar";
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
      return "kein Platz mehr auf dem Datenträger";
#ifdef EDQUOT
    // Not every platform defines this value, hence the check around it; ESTALE below is treated
    // the same way.
    case EDQUOT:
      return "kein Platz mehr auf dem Datenträger (Kontingent erschöpft)";
#endif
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
    case ENXIO:
      return "Gerät oder Gegenstelle nicht vorhanden (keine gewöhnliche Datei)";
    case ENODEV:
      return "kein passendes Gerät (keine gewöhnliche Datei)";
    case EXDEV:
      return "liegt auf einem anderen Dateisystem";
    case EBUSY:
      return "wird gerade benutzt";
    case ETXTBSY:
      return "Programmdatei wird gerade ausgeführt";
    // Many systems give EAGAIN and EWOULDBLOCK the same value. The second label is compiled only
    // where they differ, as a duplicate case would be an error.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return "gerade nicht verfügbar, bitte später erneut versuchen";
    case EINVAL:
      return "ungültiges Argument";
    case ENOTEMPTY:
      return "Verzeichnis ist nicht leer";
    case EEXIST:
      return "ist schon vorhanden";
    case ESPIPE:
      return "keine gewöhnliche Datei (nicht positionierbar)";
    case EPIPE:
      return "Gegenstelle hat die Verbindung geschlossen";
    case EBADF:
      return "ungültiger Dateideskriptor";
    case EINTR:
      return "unterbrochen";
    case ETIMEDOUT:
      return "Zeitüberschreitung";
#ifdef ESTALE
    case ESTALE:
      return "Datei auf dem Netzlaufwerk nicht mehr gültig";
#endif
    // ENOTSUP and EOPNOTSUPP may also be equal, so the same guard applies.
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return "vom Dateisystem nicht unterstützt";
    case ENOMEM:
      return "nicht genug Speicher";
    case EFAULT:
      return "ungültige Adresse";
    case ENOLCK:
      return "keine Sperren mehr verfügbar";
    case ENOSYS:
      return "vom System nicht unterstützt";
    case EOVERFLOW:
      return "Wert zu groß für den Datentyp";
    case ECONNREFUSED:
      return "Verbindung abgelehnt";
    case ECONNRESET:
      return "Verbindung von der Gegenstelle zurückgesetzt";
    case ENOTCONN:
      return "keine Verbindung";
    case EDEADLK:
      return "Verklemmung beim Sperren vermieden";
    default:
      // The empty text tells SystemErrorCause to go on with its other steps, so no known cause may
      // be empty.
      return {};
  }
}

}  // namespace

std::string SystemErrorCause(int error) {
  // The known causes must come before the range check, so that a code with a text of its own is
  // never shown as a bare number.
  std::string cause = KnownCause(error);
  if (!cause.empty()) return cause;
  // Windows codes are stored as kWindowsError plus the code, from 0 to 0xFFFF. Subtracting the
  // base restores the number: kWindowsError + 1234 reads "Windows-Fehler 1234".
  if (error >= kWindowsError && error <= kWindowsError + 0xFFFF)
    return "Windows-Fehler " + std::to_string(error - kWindowsError);
  // std::strerror may reuse its buffer at the next call, so its text goes into the returned string
  // at once.
  return "Systemfehler " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

std::string DescribeSystemError(const std::string& operation, int error) {
  return operation + ": " + SystemErrorCause(error);
}

// The error number comes in as an argument and is not read from errno here, where building the
// message could already have changed it. The operation and the number are kept beside the finished
// text, so a handler can use them without taking the message apart.
SystemError::SystemError(const std::string& operation, int error)
    : RuntimeFailure(DescribeSystemError(operation, error)), operation_(operation), error_(error) {}

}  // namespace kb
