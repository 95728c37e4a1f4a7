#include "widgets/input/ClipboardRules.h"

#include "widgets/input/WaylandClipboardRules.h"

#include <QGuiApplication>
#include <QString>

std::unique_ptr<ClipboardRules> ClipboardRules::forThisPlatform()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<WaylandClipboardRules>();
    return std::make_unique<ClipboardRules>();
}

bool ClipboardRules::isNewCopy(const QMimeData &)
{
    return true;
}
