// A Qt text field that another program's copy is pasted into: on Enter it
// writes what it holds to its standard output and ends.
#include <QApplication>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("PasteProbe"));
    QObject::connect(&field, &QLineEdit::returnPressed, [&field] {
        std::fputs(field.text().toUtf8().constData(), stdout);
        QApplication::quit();
    });
    field.show();
    return application.exec();
}
