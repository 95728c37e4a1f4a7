#include "platform/IndicatorSize.h"
#include "platform/ReadableColour.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// A palette as a desktop sets it: window, field and text colours.
static QPalette desktopPalette(QColor window, QColor base, QColor text)
{
    QPalette palette(text, window, window.lighter(130), window.darker(130), window.darker(115), text, text, base,
                     window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// The check boxes' unticked box, as the screen shows it.
class IndicatorSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void untickedBoxStandsOutFromTheBackground_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's own light palette") << QApplication::style()->standardPalette();
        // GTK's Adwaita as Qt's GTK theme hands it on
        QTest::newRow("Adwaita, light") << desktopPalette(QColor(0xf6, 0xf5, 0xf4), Qt::white, QColor(0x2e, 0x34, 0x36));
        QTest::newRow("Adwaita, dark") << desktopPalette(QColor(0x31, 0x31, 0x31), QColor(0x24, 0x24, 0x24), Qt::white);
        QTest::newRow("black") << desktopPalette(Qt::black, Qt::black, Qt::white);
        QTest::newRow("mid grey") << desktopPalette(QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), Qt::black);
    }
    void untickedBoxStandsOutFromTheBackground()
    {
        QFETCH(QPalette, palette);
        QWidget parent;
        parent.setPalette(palette);
        auto *box = new QCheckBox(QStringLiteral("Sonderzeichen"), &parent);
        box->setGeometry(10, 10, 150, 17);
        capIndicatorSize(&parent, 13);
        parent.resize(200, 40);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        const QImage shown = box->grab().toImage();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(!indicator.isEmpty());
        const QColor background = palette.color(QPalette::Window);
        double most = 1.0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                most = qMax(most, contrastRatio(QColor(shown.pixel(x * shown.devicePixelRatio(),
                                                                   y * shown.devicePixelRatio())),
                                                background));
        QVERIFY2(most >= boundaryContrast, qPrintable(QStringLiteral("%1:1 on %2").arg(most).arg(background.name())));
    }
};

QTEST_MAIN(IndicatorSizeTest)
#include "IndicatorSizeTest.moc"
