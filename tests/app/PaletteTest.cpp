#include "WindowTestSupport.h"

#include "widgets/look/ReadableColour.h"

#include <QApplication>
#include <QPalette>

namespace {

// The colours of qt6ct's "darker" scheme, a dark desktop as people run it.
QPalette darkPalette()
{
    QPalette palette(QColor(0xff, 0xff, 0xff), QColor(0x42, 0x42, 0x45), QColor(0x97, 0x97, 0x97),
                     QColor(0x30, 0x2f, 0x2e), QColor(0x4a, 0x49, 0x47), QColor(0xff, 0xff, 0xff),
                     QColor(0xff, 0xff, 0xff), QColor(0x3d, 0x3d, 0x3d), QColor(0x22, 0x20, 0x20));
    palette.setColor(QPalette::Link, QColor(0x09, 0x86, 0xd3));
    return palette;
}

double sampleContrast(const QWidget *sample)
{
    return contrastRatio(sample->palette().color(QPalette::WindowText), sample->palette().color(QPalette::Window));
}

// The outline of the back sheet, at the picture's top-left corner, against the box behind it.
double pictureContrast(const QToolButton *button)
{
    const QImage picture = button->icon().pixmap(QSize(16, 15)).toImage();
    return contrastRatio(picture.pixelColor(0, 0), button->palette().color(QPalette::Window));
}

} // namespace

// The sample and the copy picture read on a light and on a dark desktop,
// also when the desktop switches while the window is open.
class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_light = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_light); }

    void readableOnTheDesktopItOpensOn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void readableOnTheDesktopItOpensOn()
    {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(darkPalette());
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        auto *sample = w.get<QLabel>("Beispiel");
        const QColor colour = sample->palette().color(QPalette::WindowText);
        qInfo("sample %s on %s: contrast %.2f", qPrintable(colour.name()),
              qPrintable(sample->palette().color(QPalette::Window).name()), sampleContrast(sample));
        QVERIFY(sampleContrast(sample) >= readableContrast);
        QCOMPARE(colour == QColor(0, 0, 128), !dark); // navy wherever it reads
        QVERIFY(pictureContrast(w.get<QToolButton>("clbutton")) >= 3.0); // WCAG's figure for graphics
    }

    void followsTheDesktopWhenItSwitches()
    {
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        auto *sample = w.get<QLabel>("Beispiel");
        auto *copy = w.get<QToolButton>("clbutton");
        const QImage lightPicture = copy->icon().pixmap(QSize(16, 15)).toImage();

        QApplication::setPalette(darkPalette());
        QTRY_COMPARE(sample->palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
        QTRY_VERIFY(sample->palette().color(QPalette::WindowText) != QColor(0, 0, 128));
        QVERIFY(sampleContrast(sample) >= readableContrast);
        QVERIFY(copy->icon().pixmap(QSize(16, 15)).toImage() != lightPicture);
        QVERIFY(pictureContrast(copy) >= 3.0);

        QApplication::setPalette(m_light);
        QTRY_COMPARE(sample->palette().color(QPalette::Window), m_light.color(QPalette::Window));
        QTRY_COMPARE(sample->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QTRY_COMPARE(copy->icon().pixmap(QSize(16, 15)).toImage(), lightPicture);
    }

private:
    QPalette m_light;
};

QTEST_MAIN(PaletteTest)
#include "PaletteTest.moc"
