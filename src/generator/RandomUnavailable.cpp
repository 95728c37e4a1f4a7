#include "generator/RandomUnavailable.h"

#include "generator/GermanSystemError.h"

RandomUnavailable::RandomUnavailable(int error)
    : std::runtime_error("Keine Zufallszahlen verfügbar: " + germanSystemError(error)), m_error(error)
{
}
