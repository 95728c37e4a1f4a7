#include "widgets/look/ContrastEdgeStyle.h"
#include "widgets/input/SecretTextEdit.h"
#include "widgets/look/IndicatorSize.h"
#include "widgets/look/ReadableColour.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

// A palette as a desktop sets it: window, field and text colours.
static QPalette desktopPalette(QColor window, QColor base, QColor text)
{
    QPalette palette(text, window, window.lighter(130), window.darker(130), window.darker(115), text, text, base,
                     window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// Windows' own light palette, whose shadow stands out of the window.
static QPalette windowsPalette()
{
    QPalette palette = desktopPalette(QColor(0xf0, 0xf0, 0xf0), Qt::white, Qt::black);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xe3, 0xe3, 0xe3));
    palette.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Dark, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
    return palette;
}

// The desktops' palettes, light and dark.
static QList<std::pair<const char *, QPalette>> palettes()
{
    return {
        {"the style's own light palette", QApplication::style()->standardPalette()},
        // GTK's Adwaita as Qt's GTK theme hands it on
        {"Adwaita, light", desktopPalette(QColor(0xf6, 0xf5, 0xf4), Qt::white, QColor(0x2e, 0x34, 0x36))},
        {"Adwaita, dark", desktopPalette(QColor(0x31, 0x31, 0x31), QColor(0x24, 0x24, 0x24), Qt::white)},
        {"black", desktopPalette(Qt::black, Qt::black, Qt::white)},
        {"mid grey", desktopPalette(QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), Qt::black)},
        {"Windows' light", windowsPalette()},
    };
}

// The field kinds of the window: a short entry field beside its arrows, the
// password's field, and the list of passwords.
using FieldMaker = std::function<QWidget *(QWidget *parent)>;
Q_DECLARE_METATYPE(FieldMaker)

static const QList<std::pair<const char *, FieldMaker>> &fieldKinds()
{
    static const QList<std::pair<const char *, FieldMaker>> kinds{
        {"entry field",
         [](QWidget *parent) {
             auto *field = new QLineEdit(QStringLiteral("8"), parent);
             field->setGeometry(10, 10, 26, 21);
             return field;
         }},
        {"password field",
         [](QWidget *parent) {
             auto *field = new QLineEdit(QStringLiteral("uliceyuq"), parent);
             field->setGeometry(10, 10, 186, 24);
             return field;
         }},
        {"list",
         [](QWidget *parent) {
             auto *list = new SecretTextEdit(parent);
             list->setPlainText(QStringLiteral("uliceyuq\nehecesij"));
             list->setGeometry(10, 10, 228, 94);
             return list;
         }},
    };
    return kinds;
}

// The field as the screen shows it, under the style's own drawing or with
// outlineFadingFields, with the focus or without.
static QImage shownField(const QPalette &palette, const FieldMaker &make, bool edged, bool focused)
{
    QWidget parent;
    parent.setPalette(palette);
    QWidget *field = make(&parent);
    if (!focused)
        field->setFocusPolicy(Qt::NoFocus);
    if (edged)
        outlineFadingFields(&parent);
    parent.resize(260, 120);
    parent.show();
    if (!QTest::qWaitForWindowExposed(&parent))
        return QImage();
    if (focused) {
        parent.activateWindow();
        field->setFocus();
        if (!QTest::qWaitFor([field] { return field->hasFocus(); }, 30000))
            return QImage();
    }
    return field->grab().toImage();
}

// The outer two pixels all round: where a style draws its frame.
static QList<QRgb> ring(const QImage &shown)
{
    QList<QRgb> pixels;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (x < 2 || y < 2 || x >= shown.width() - 2 || y >= shown.height() - 2)
                pixels.append(shown.pixel(x, y));
    return pixels;
}

// How far each of the four sides stands out from the background: the most
// contrast within the outer two pixels along the side's middle half.
static std::array<double, 4> sides(const QImage &shown, const QColor &background)
{
    const qreal ratio = shown.devicePixelRatio();
    const int width = qRound(shown.width() / ratio);
    const int height = qRound(shown.height() / ratio);
    const auto at = [&](int x, int y) {
        return contrastRatio(QColor(shown.pixel(qRound(x * ratio), qRound(y * ratio))), background);
    };
    std::array<double, 4> most{1.0, 1.0, 1.0, 1.0};
    for (int depth = 0; depth < 2; ++depth) {
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            most[0] = qMax(most[0], at(x, depth));
            most[1] = qMax(most[1], at(x, height - 1 - depth));
        }
        for (int y = height / 4; y < height * 3 / 4; ++y) {
            most[2] = qMax(most[2], at(depth, y));
            most[3] = qMax(most[3], at(width - 1 - depth, y));
        }
    }
    return most;
}

// Controls that are seen as controls on any background, as the screen shows them.
class ContrastEdgeStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void untickedBoxStandsOutFromTheBackground_data()
    {
        QTest::addColumn<QPalette>("palette");
        for (const auto &[name, palette] : palettes())
            QTest::newRow(name) << palette;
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
                most =
                    qMax(most,
                         contrastRatio(QColor(shown.pixel(x * shown.devicePixelRatio(), y * shown.devicePixelRatio())),
                                       background));
        QVERIFY2(most >= boundaryContrast, qPrintable(QStringLiteral("%1:1 on %2").arg(most).arg(background.name())));
    }

    void fieldStandsOutFromTheBackground_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<FieldMaker>("make");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("focused");
        // Fusion, under Qt's GTK theme too, and the Windows style, whose sunken
        // frame stands out on light palettes
        for (const char *style : {"Fusion", "Windows"})
            for (const auto &[paletteName, palette] : palettes())
                for (const auto &[kind, make] : fieldKinds())
                    for (const bool focused : {false, true})
                        QTest::addRow("%s, %s, %s%s", style, kind, paletteName, focused ? ", focused" : "")
                            << palette << make << QString::fromLatin1(style) << focused;
    }
    void fieldStandsOutFromTheBackground()
    {
        QFETCH(QPalette, palette);
        QFETCH(FieldMaker, make);
        QFETCH(QString, style);
        QFETCH(bool, focused);
        const QString before = QApplication::style()->name();
        QApplication::setStyle(style); // the style that outlineFadingFields' proxy takes
        const auto restore = qScopeGuard([&] { QApplication::setStyle(before); });
        QCOMPARE(QApplication::style()->name().toLower(), style.toLower());
        QApplication::setCursorFlashTime(0); // a caret that does not blink, in every picture

        const QImage plain = shownField(palette, make, false, false);
        const QImage own = focused ? shownField(palette, make, false, true) : plain;
        const QImage edged = shownField(palette, make, true, focused);
        QVERIFY(!plain.isNull() && !own.isNull() && !edged.isNull());
        const QColor background = palette.color(QPalette::Window);
        const auto itsOwn = sides(plain, background);
        const auto seen = sides(edged, background);
        const double itsOwnMost = *std::max_element(itsOwn.begin(), itsOwn.end());
        const double seenLeast = *std::min_element(seen.begin(), seen.end());
        qInfo("%s: %.2f:1 the style's own (its strongest side), %.2f:1 seen (the weakest side)",
              qPrintable(background.name()), itsOwnMost, seenLeast);
        // Where the style's own frame is seen (a sunken bevel: one side is
        // enough), and where the style marks the focus on it (an edge would
        // cover Fusion's ring), the field is drawn as the style draws it;
        // else with an edge all round.
        if (itsOwnMost >= boundaryContrast || ring(own) != ring(plain))
            QCOMPARE(edged, own);
        else
            QVERIFY2(seenLeast >= boundaryContrast,
                     qPrintable(QStringLiteral("%1:1 on %2").arg(seenLeast).arg(background.name())));
    }
};

QTEST_MAIN(ContrastEdgeStyleTest)
#include "ContrastEdgeStyleTest.moc"
