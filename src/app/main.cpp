#include "app/RunningMark.h"
#include "app/Tfmain.h"
#include "secrets/CoreDumps.h"
#include "secrets/FreedMemory.h"
#include "widgets/look/Fonts.h"
#include "widgets/look/Pictures.h"
#include "widgets/window/ProcessEnd.h"
#include "widgets/window/ToolkitTranslations.h"

#include <QApplication>
#include <QFontDatabase>

int main(int argc, char *argv[])
{
    // Before any password exists; a failure leaves the program as it was, usable.
    disableCoreDumps();
    QApplication app(argc, argv);
    markRunning();
    // The name, not a display name: Qt would append a display name to every caption.
    QApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
    QApplication::setApplicationVersion(QStringLiteral(PWGEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.korvel.passwortgenerator"));
    QApplication::setWindowIcon(xpmIcon(
        {QStringLiteral(":/icons/passwortgenerator-16.xpm"), QStringLiteral(":/icons/passwortgenerator-32.xpm")}));
    cacheStylePictures();
    installFontSubstitutes();
    installToolkitTranslations();
    // The wipe costs every allocation a fill and every release another, and reading the
    // font list through fontconfig makes thousands of them. Neither that list nor the
    // set-up above holds a password, so the wipe starts once the list is read, before
    // the window makes its first password; what was allocated before is wiped as it is freed.
    QFontDatabase::families();
    wipeFreedMemory();

    Tfmain fmain;
    fmain.show();
    return endOfProgram(app.exec());
}
