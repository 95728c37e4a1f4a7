#include "app/Tfmain.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/ProcessEnd.h"
#include "platform/ToolkitTranslations.h"
#include "security/CoreDumps.h"
#include "security/FreedMemory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before any password exists; a failure leaves the program as it was, usable.
    disableCoreDumps();
    wipeFreedMemory(); // before Qt holds any text, so its buffers are wiped as they go
    QApplication app(argc, argv);
    // The name, not a display name: Qt would append a display name to every caption.
    QApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
    QApplication::setApplicationVersion(QStringLiteral(PWGEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("passwortgenerator"));
    QApplication::setWindowIcon(xpmIcon({QStringLiteral(":/icons/passwortgenerator-16.xpm"),
                                         QStringLiteral(":/icons/passwortgenerator-32.xpm")}));
    installFontSubstitutes();
    installToolkitTranslations();

    Tfmain fmain;
    fmain.show();
    return endOfProgram(app.exec());
}
