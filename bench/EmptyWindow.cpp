// The second floor for the window program's start, for scale: Qt Widgets with one
// empty window of the same outer size (240 x 332). It shows no text, so it never
// sets up fonts.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leer"));
    window.resize(240, 332);
    window.show();
    return app.exec();
}
