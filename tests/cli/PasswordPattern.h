#pragma once

#include "core/PasswordRecipe.h"

#include <QRegularExpression>
#include <QString>

// The shape every password of this recipe has: vowel and consonant in turn,
// the special character after the letters, the digit block (never a 9) before or behind.
inline QRegularExpression passwordPattern(const PasswordRecipe &s)
{
    const int letters = s.length - (s.special ? 1 : 0) - s.digits;
    QString letterPart;
    for (int position = 1; position <= letters; ++position) {
        if (position % 2 == 0)
            letterPart += QStringLiteral("[bcdfghjklmnpqrstvwxyz]");
        else if (position == 1 && s.capital)
            letterPart += QStringLiteral("[AEIOU]");
        else
            letterPart += QStringLiteral("[aeiou]");
    }
    if (s.special)
        letterPart += QStringLiteral("[!#*_%&$]");
    const QString digitPart = QStringLiteral("[0-8]{%1}").arg(s.digits);
    return QRegularExpression(QLatin1Char('^') + (s.digitsFirst ? digitPart + letterPart : letterPart + digitPart)
                              + QLatin1Char('$'));
}
