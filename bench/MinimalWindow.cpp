// The floor for the window program's start: Qt Widgets with one empty window
// of the same outer size (240 x 332) and nothing of the program's own.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(240, 332);
    window.show();
    return app.exec();
}
