// The floor for the window program's start: a bare Qt Widgets window of the same
// outer size (240 x 332) with one label and one push button. Showing text, it pays
// for finding and loading fonts (fontconfig, FreeType) like any window with text.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text"));
    window.resize(240, 332);
    auto *label = new QLabel(QStringLiteral("Länge"), &window);
    label->move(10, 18);
    auto *button = new QPushButton(QStringLiteral("Erstellen"), &window);
    button->setGeometry(100, 55, 75, 25);
    window.show();
    return app.exec();
}
