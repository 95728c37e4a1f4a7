// A floor for scale: a bare Qt Widgets window of the same outer size (240 x 332)
// showing the window program's texts at its start in the four faces it draws them
// with, each text in a plain label: the window's face (Liberation Sans, 11 px, one
// caption underlined), the system's status-bar font, the sample's bold DejaVu Sans
// Mono and the result field's Liberation Mono. What the program spends beyond it is
// its own; what this spends beyond the text floor is the fonts' and the texts'.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace {

QFont face(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void addLabels(QWidget *window, const QFont &font, const QStringList &texts, int &top)
{
    for (const QString &text : texts) {
        auto *label = new QLabel(text, window);
        label->setFont(font);
        label->move(4, top);
        top += 16;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Faces"));
    window.resize(240, 332);
    int top = 0;
    const QFont windowFace = face(QStringLiteral("Liberation Sans"), 11);
    addLabels(&window, windowFace,
              {QStringLiteral("Passwort"), QStringLiteral("Ergebnis"), QStringLiteral("Länge 8"),
               QStringLiteral("Zahlen 2"), QStringLiteral("Anzahl 1"), QStringLiteral("Erstellen"),
               QStringLiteral("1. Grossbuchstabe"), QStringLiteral("Zahlen am Anfrang"),
               QStringLiteral("Sonderzeichen (!#*_%&$)")},
              top);
    QFont heading = windowFace;
    heading.setUnderline(true);
    addLabels(&window, heading, {QStringLiteral("Beispiel")}, top);
    addLabels(&window, QApplication::font("QStatusBar"), {QStringLiteral("Leicht zu merken")}, top);
    addLabels(&window, face(QStringLiteral("DejaVu Sans Mono"), 11, true), {QStringLiteral("ukefan42")}, top);
    addLabels(&window, face(QStringLiteral("Liberation Mono"), 13), {QStringLiteral("irodabuk37")}, top);
    window.show();
    return app.exec();
}
