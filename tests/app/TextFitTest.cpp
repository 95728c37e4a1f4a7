/*
 * Measures the texts of the window and of the error box at several system font sizes and locales,
 * and fails when one is cut off or two controls touch. Helpers reduce a control to the pixels it
 * paints; expectApart compares these rectangles in pairs, and expectWhole holds one control
 * against its own text and its parent. The tests set the application fonts before they open
 * anything, and init and cleanup save and restore them. The helpers return no result, so a caller
 * that has to stop after a failure must ask QTest for it.
 */
#include "WindowTestSupport.h"
#include "widgets/look/Fonts.h"

#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

namespace {

// The ink of a text drawn into the box as the style aligns it.
QRect inkRect(const QWidget *control, const QRect &box, int alignment, const QString &text)
{
    // tightBoundingRect counts from the baseline, with negative y above it, while the style places
    // the whole line. Adding the ascent to the line's top finds the baseline: a line at y 10 with
    // an ascent of 9 has it at 19, so letters reaching 8 pixels above it begin at 11.
    const QFontMetrics metrics = control->fontMetrics();
    const QRect line = control->style()->itemTextRect(metrics, box, alignment, true, text);
    return metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
}

// Where a control puts ink, in its parent's coordinates: check boxes are laid
// out taller than they draw, and the rows of the layout lie closer than a
// line of text is high, so rectangles and lines overlap by design, but the
// boxes and letters must not.
QRect visibleRect(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return inkRect(label, label->contentsRect(), int(label->alignment()), label->text()).translated(label->pos());
    if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // Qt draws a doubled ampersand as one, so the caption is measured with one; otherwise the
        // ink would come out a letter too wide.
        const QString caption = box->text().replace(QLatin1String("&&"), QLatin1String("&"));
        const QRect text = inkRect(box, contents, Qt::AlignLeft | Qt::AlignVCenter, caption);
        // Indicator and text are relative to the check box; moving them by pos() makes them
        // comparable with the siblings' rectangles.
        return indicator.united(text).translated(box->pos());
    }
    // Other kinds count with their full geometry, which is in the parent's coordinates already.
    return control->geometry();
}

// Uses the visible rectangle rather than the geometry, so a failure message shows the numbers that
// were compared.
QString describe(const QWidget *control)
{
    const QRect r = visibleRect(control);
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(control->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// A field and its arrows are one control.
bool boundPair(const QWidget *a, const QWidget *b)
{
    // The arrows may come as either argument: Edit1 and laenge give the key "Edit1/laenge" in both
    // orders. With no SpinButton among the two, b takes the arrows' place and the key matches no
    // pair.
    const auto *spin = qobject_cast<const SpinButton *>(a) ? a : b;
    const auto *field = spin == a ? b : a;
    const QStringList pairs{"Edit1/laenge", "Edit3/zahlen", "Edit2/Anzahl"};
    return pairs.contains(field->objectName() + QLatin1Char('/') + spin->objectName());
}

// The visible children of a container: none overlaps another or touches it.
void expectApart(const QWidget *container)
{
    QList<QWidget *> controls;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hidden children keep a geometry but paint nothing that could collide, so they are left
        // out.
        if (child->isVisible())
            controls << child;
    }
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            if (boundPair(controls[i], controls[j]))
                continue;
            const QRect a = visibleRect(controls[i]);
            const QRect b = visibleRect(controls[j]);
            // One rectangle grows by a pixel on each side, so direct neighbours count as touching:
            // in one row, ink ending at x 9 clashes with ink starting at x 10 and passes with ink
            // starting at x 11.
            QVERIFY2(!a.adjusted(-1, -1, 1, 1).intersects(b),
                     qPrintable(describe(controls[i]) + QStringLiteral(" touches ") + describe(controls[j])));
        }
    }
}

// Every caption and text shows whole inside its control, and every control inside its parent.
void expectWhole(const QWidget *control)
{
    const QString name = control->objectName();
    const QFontMetrics metrics = control->fontMetrics();
    // The control needs a parent widget, as both rectangles are in the parent's coordinates. For
    // kinds without a branch below, this is the whole check.
    QVERIFY2(control->parentWidget()->rect().contains(visibleRect(control)), qPrintable(describe(control)));
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(label->text()), qPrintable(name));
        QVERIFY2(label->contentsRect().height() >= metrics.height(),
                 qPrintable(name
                            + QStringLiteral(" is %1 high for %2, bar %3 hint %4 notice hint %5")
                                  .arg(label->contentsRect().height())
                                  .arg(metrics.height())
                                  .arg(label->parentWidget()->height())
                                  .arg(label->parentWidget()->sizeHint().height())
                                  .arg(label->sizeHint().height())));
    } else if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        QVERIFY2(contents.width()
                     >= metrics.horizontalAdvance(box->text().replace(QLatin1String("&&"), QLatin1String("&"))),
                 qPrintable(name));
        QVERIFY2(contents.height() >= metrics.height() - 1, qPrintable(name));
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        // The caption needs 12 pixels to spare across and 4 down: one 50 pixels wide asks for a
        // button of at least 62.
        QVERIFY2(metrics.horizontalAdvance(button->text()) + 12 <= button->width(), qPrintable(name));
        QVERIFY2(metrics.height() + 4 <= button->height(), qPrintable(name));
    } else if (const auto *field = qobject_cast<const QLineEdit *>(control)) {
        // QLineEdit keeps 2 pixels beside the text and 1 for the cursor.
        QVERIFY2(metrics.horizontalAdvance(field->text()) + 5 <= field->contentsRect().width(), qPrintable(name));
        QVERIFY2(metrics.height() <= field->contentsRect().height(), qPrintable(name));
    } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        QVERIFY2(metrics.horizontalAdvance(group->title()) + 16 <= group->width(), qPrintable(name));
    }
}

QStringList windowFontControls()
{
    // Each name must belong to a child of the window, because the loop over this list uses what
    // findChild returns without a null test. Beispiel and Ziel are checked apart from it, Ziel
    // having a size of its own.
    return {"Label1", "Label2", "Label3", "Edit1",     "Edit2", "Edit3", "create",
            "Gross",  "nr",     "Sonder", "GroupBox1", "box1",  "boxn"};
}

} // namespace

// The window at the system fonts and scales people use: the controls keep the
// layout's fonts, what follows the system font grows with it, and no text is
// cut off. The same test runs again at QT_SCALE_FACTOR 1.5 and 2.
class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_font = QApplication::font();
        m_statusFont = QApplication::font("QStatusBar");
    }
    void cleanup()
    {
        // QTest calls cleanup after a failed row too, so a row's large font does not leak into the
        // next one.
        QApplication::setFont(m_font);
        QApplication::setFont(m_statusFont, "QStatusBar");
        QLocale::setDefault(QLocale::c());
    }

    void everyTextFitsAtTheSystemFont_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("locale");
        QTest::newRow("9 pt") << 9 << "C";
        QTest::newRow("12 pt") << 12 << "C";
        QTest::newRow("9 pt, German numbers") << 9 << "de_DE";
        QTest::newRow("12 pt, German numbers") << 12 << "de_DE";
        QTest::newRow("24 pt") << 24 << "C";
    }
    void everyTextFitsAtTheSystemFont()
    {
        QFETCH(int, points);
        QFETCH(QString, locale);
        // Locale and fonts are set before the window exists, so it is built and laid out under
        // them from the start.
        QLocale::setDefault(QLocale(locale));
        setSystemFont(points);
        // Declared ahead of the window and therefore destroyed after it.
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());

        // The layout's controls keep the layout's fonts; the status bar takes the system's.
        const QString layoutFamily = fontByPixels(QStringLiteral("MS Sans Serif"), 11).family();
        for (const QString &name : windowFontControls()) {
            const QFont font = w.window->findChild<QWidget *>(name)->font();
            QVERIFY2(font.pixelSize() == 11 && font.family() == layoutFamily, qPrintable(name));
        }
        QCOMPARE(w.get("Beispiel")->font().pixelSize(), 11);
        QCOMPARE(w.get("Ziel")->font().pixelSize(), 13);
        // The notice takes the system's size where the narrowest window has room for it, else the largest that fits.
        auto *notice = w.get<QLabel>("notice");
        // At 24 points the notice must be smaller than 24 but at least 24 / 2 = 12.
        if (points <= 12)
            QCOMPARE(notice->font().pointSize(), points);
        else
            QVERIFY(notice->font().pointSizeF() < points && notice->font().pointSizeF() >= points / 2);
        QVERIFY(notice->width() >= 120);

        const auto expectEverythingWhole = [&] {
            for (const char *container : {"GroupBox1", "box1", "boxn", "StatusBar1"}) {
                const auto *parent = w.get(container);
                // Either result box may be hidden; its children are then not laid out for show and
                // are skipped.
                if (!parent->isVisible())
                    continue;
                expectApart(parent);
                for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (child->isVisible())
                        expectWhole(child);
                }
            }
            for (const char *name : {"GroupBox1", "box1", "boxn"}) {
                if (w.get(name)->isVisible())
                    expectWhole(w.get(name));
            }
            // the status bar below the result box, not over it
            const QWidget *result = w.get(w.get("box1")->isVisible() ? "box1" : "boxn");
            // QRect's bottom() is the last row inside: a box at y 100 that is 50 high ends at 149,
            // so the status bar may start at 150.
            QVERIFY2(w.get("StatusBar1")->y() >= result->geometry().bottom() + 1,
                     qPrintable(describe(w.get("StatusBar1")) + QStringLiteral(" over ") + describe(result)));
        };
        expectEverythingWhole();
        // A failed check inside the lambda or a helper leaves only that function, so the test has
        // to stop itself here.
        if (QTest::currentTestFailed())
            return;

        // The widest settings: the longest sample, the largest count with its separator.
        typeOver(w.field("Edit1"), QStringLiteral("20"));
        typeOver(w.field("Edit3"), QStringLiteral("5"));
        w.checkBox("Sonder")->setChecked(true);
        w.checkBox("Gross")->setChecked(true);
        // A count of 2 brings up the list first; the arrows then go to 3000 directly. The dot is
        // expected in the rows with the C locale as well.
        typeOver(w.field("Edit2"), QStringLiteral("2"));
        w.get<SpinButton>("Anzahl")->setPosition(3000);
        QCOMPARE(w.field("Edit2")->text(), QStringLiteral("3.000"));
        expectEverythingWhole();
    }

    void errorBoxFitsItsText_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }
    void errorBoxFitsItsText()
    {
        QFETCH(int, points);
        setSystemFont(points);
        QApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
        const QString message =
            QStringLiteral("Der gespeicherte Wert \"Laenge\" in \\Software\\Korvel\\vostraline ist keine Zahl");

        QStringList faults;
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        // The timer fires inside the event loop of the open box. Faults are collected instead of
        // verified on the spot, since a failing QVERIFY would leave the lambda before close() and
        // the box would stay open.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (!label || label->text() != message + QLatin1Char('.'))
                faults << QStringLiteral("the message is missing");
            else if (label->heightForWidth(label->contentsRect().width()) > label->contentsRect().height()
                     || !box->rect().contains(label->geometry()))
                faults << QStringLiteral("the message is cut off");
            for (const QPushButton *button : box->findChildren<QPushButton *>()) {
                if (button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width())
                    faults << QStringLiteral("the button's text is cut off");
            }
            box->close();
        });
        poll.start();
        ErrorReport::show(message);
        // Without this, a box that never appeared would pass with an empty list of faults.
        QVERIFY(seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    }

private:
    static void setSystemFont(int points)
    {
        // The call without a class name comes first because it drops the fonts set for single
        // classes; in the other order the status bar's font would be lost.
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        QApplication::setFont(font, "QStatusBar");
    }

    QFont m_font;
    QFont m_statusFont;
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
