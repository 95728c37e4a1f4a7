#include "random/RandomUnavailable.h"

#include "core/GermanSystemError.h"

RandomUnavailable::RandomUnavailable(int error)
    : std::runtime_error("Keine Zufallszahlen verfügbar: " + germanSystemError(error)), m_error(error)
{}
