#include "app/StrengthText.h"

#include <cmath>

namespace {

// Grades by how long an offline attacker at ten billion guesses a second
// (a graphics card against a fast hash) needs to try half of them: under
// 40 bits that is under a minute, from 60 bits on it is years.
QString grade(int bits)
{
    if (bits < 40)
        return QStringLiteral("schwach");
    if (bits < 60)
        return QStringLiteral("mittel");
    return QStringLiteral("stark");
}

} // namespace

QString strengthText(double bits)
{
    // The small nudge keeps a sum that should be whole from landing just under it.
    const int whole = static_cast<int>(std::floor(bits + 1e-9));
    return QStringLiteral("Stärke: %1 Bit (%2)").arg(whole).arg(grade(whole));
}
