#include "base/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kb {
namespace {

TEST(SystemErrorCause, EveryErrorTheProgramsMeetHasItsGermanCause) {
  struct Case {
    int error;
    const char* cause;
  };
  for (const Case& c : {
           Case{kNotRegularFile, "ist keine gewöhnliche Datei"},
           {ENXIO, "Gerät oder Gegenstelle nicht vorhanden (keine gewöhnliche Datei)"},
           {ENODEV, "kein passendes Gerät (keine gewöhnliche Datei)"},
           {EXDEV, "liegt auf einem anderen Dateisystem"},
           {EBUSY, "wird gerade benutzt"},
           {ETXTBSY, "Programmdatei wird gerade ausgeführt"},
           {EAGAIN, "gerade nicht verfügbar, bitte später erneut versuchen"},
           {EWOULDBLOCK, "gerade nicht verfügbar, bitte später erneut versuchen"},
           {EINVAL, "ungültiges Argument"},
           {EPERM, "keine Berechtigung"},
           {EROFS, "Dateisystem ist schreibgeschützt"},
           {EMLINK, "zu viele Links auf die Datei"},
           {ENOTEMPTY, "Verzeichnis ist nicht leer"},
           {EEXIST, "ist schon vorhanden"},
           {ESPIPE, "keine gewöhnliche Datei (nicht positionierbar)"},
           {EPIPE, "Gegenstelle hat die Verbindung geschlossen"},
           {EBADF, "ungültiger Dateideskriptor"},
           {EINTR, "unterbrochen"},
           {ETIMEDOUT, "Zeitüberschreitung"},
#ifdef ESTALE
           {ESTALE, "Datei auf dem Netzlaufwerk nicht mehr gültig"},
#endif
           {ENOTSUP, "vom Dateisystem nicht unterstützt"},
           {EOPNOTSUPP, "vom Dateisystem nicht unterstützt"},
           {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis"},
           {ELOOP, "zu viele symbolische Links im Pfad"},
           {ENAMETOOLONG, "Name zu lang"},
           {ENOMEM, "nicht genug Speicher"},
       })
    EXPECT_EQ(SystemErrorCause(c.error), c.cause) << c.error;
}

TEST(SystemErrorCause, ARareErrorIsAGermanSentenceWithTheNumberAndTheSystemsText) {
#ifdef ENOKEY
  for (int error : {ENOKEY, EHWPOISON, 4242}) {
#else
  for (int error : {4242}) {
#endif
    const std::string cause = SystemErrorCause(error);
    EXPECT_EQ(cause, "Systemfehler " + std::to_string(error) + " (" + std::strerror(error) + ")");
  }
  EXPECT_EQ(DescribeSystemError("Ersetzen von X.VLX", kNotRegularFile),
            "Ersetzen von X.VLX: ist keine gewöhnliche Datei");
}

}  // namespace
}  // namespace kb
