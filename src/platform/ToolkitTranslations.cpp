#include "platform/ToolkitTranslations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installToolkitTranslations()
{
    // Qt takes the layout direction from the translation at every language
    // change; German says left to right. Set here as well for a start without one.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
