#include "widgets/look/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

void installFontSubstitutes()
{
    // Liberation Sans keeps the narrow widths the captions were laid out for.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Lucida Console"),
                               {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont fontByPixels(const QString &family, int pixelHeight)
{
    // Qt would take the first installed substitute as well, but only after a vain search
    // for the family itself and fontconfig's list of fallbacks for it, font by font.
    // (QFontDatabase::hasFamily would ask fontconfig for aliases: dearer still.)
    const QStringList families = QFontDatabase::families();
    QString installed = family;
    for (const QString &candidate : QStringList(family) + QFont::substitutes(family)) {
        if (families.contains(candidate, Qt::CaseInsensitive)) {
            installed = candidate;
            break;
        }
    }
    QFont font(installed);
    font.setPixelSize(pixelHeight);
    return font;
}
