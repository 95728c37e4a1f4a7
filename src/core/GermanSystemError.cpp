#include "core/GermanSystemError.h"

#include <cerrno>

std::string germanSystemError(int error)
{
    // The reasons the kernel's random source and a written output can give.
    switch (error) {
    case EPERM:
        return "Vorgang nicht zulässig";
    case EACCES:
        return "Keine Berechtigung";
    case ENOSYS:
        return "Funktion nicht implementiert";
    case EINVAL:
        return "Ungültiges Argument";
    case EFAULT:
        return "Ungültige Adresse";
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case ENOMEM:
        return "Nicht genügend Hauptspeicher verfügbar";
    case EBADF:
        return "Ungültiger Dateideskriptor";
    case ENOSPC:
        return "Kein Platz mehr auf dem Gerät";
#ifdef EDQUOT // not in Windows' C runtime
    case EDQUOT:
        return "Das Speicherkontingent ist erschöpft";
#endif
    case EFBIG:
        return "Die Datei ist zu groß";
    case EROFS:
        return "Das Dateisystem ist nur lesbar";
    default:
        return "Systemfehler " + std::to_string(error);
    }
}
