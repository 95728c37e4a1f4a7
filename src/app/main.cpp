#include "app/Tfmain.h"
#include "platform/Fonts.h"
#include "security/CoreDumps.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // Before any password exists; a failure leaves the program as it was, usable.
    disableCoreDumps();
    QApplication app(argc, argv);
    // The name, not a display name: Qt would append a display name to every caption.
    QApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
    QApplication::setApplicationVersion(QStringLiteral(PWGEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("passwortgenerator"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/passwortgenerator-16.xpm"));
    icon.addFile(QStringLiteral(":/icons/passwortgenerator-32.xpm"));
    QApplication::setWindowIcon(icon);
    installFontSubstitutes();

    Tfmain fmain;
    fmain.show();
    return app.exec();
}
