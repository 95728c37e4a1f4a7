// Opens the window as the program does, closes it once and tells on standard
// output what the close showed: each error box's text, then "zu" when the
// window closed or "offen" when it stayed open. The store is the one of
// $XDG_CONFIG_HOME; a test runs this in a process of its own so that a close
// that hangs cannot hang the test.
#include "app/Tfmain.h"
#include "widgets/look/Fonts.h"
#include "widgets/window/ErrorReport.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
    ErrorReport::setPresenter(
        [](const QString &, const QString &text) { std::printf("%s\n", text.toUtf8().constData()); });
    installFontSubstitutes();
    Tfmain window;
    window.show();
    const bool closed = window.close();
    std::printf("%s\n", closed ? "zu" : "offen");
    return 0;
}
