#pragma once

#include <QString>

// Button and check box captions show "&" as it is: Qt would take it as the
// mark of a keyboard shortcut, so it is doubled.
inline QString literalCaption(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
