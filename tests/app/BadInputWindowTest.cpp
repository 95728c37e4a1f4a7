#include "app/WindowTestSupport.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScreen>

namespace {

// A megabyte of digits: far more than a field holds, and no number at all.
const QString Megabyte(1 << 20, QLatin1Char('9'));
const QString ArabicIndic12 = QStringLiteral("\u0661\u0662");

struct NumberField
{
    const char *name;
    const char *spin;
    int minimum;
    int maximum;
};
// Length, digits, count, with the window's ranges.
const NumberField Fields[] = {{"Edit1", "laenge", 3, 20}, {"Edit3", "zahlen", 0, 5}, {"Edit2", "Anzahl", 1, 3000}};

// Key by key, as an input method delivers characters that no key of its own has.
void typeKeys(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void enter(QLineEdit *field, const QString &text, bool paste)
{
    field->setFocus();
    field->selectAll();
    if (!paste) {
        QTest::keyClick(field, Qt::Key_Backspace);
        typeKeys(field, text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// The strings a user may paste anywhere, by name.
void addStrings()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    const QList<QPair<const char *, QString>> strings{
        {"empty", QString()},
        {"letters", QStringLiteral("acht")},
        {"-5", QStringLiteral("-5")},
        {"+5", QStringLiteral("+5")},
        {"blanks", QStringLiteral(" 5 ")},
        {"007", QStringLiteral("007")},
        {"1.000", QStringLiteral("1.000")},
        {"1,000", QStringLiteral("1,000")},
        {"20 digits", QStringLiteral("99999999999999999999")},
        {"Arabic-Indic 12", ArabicIndic12},
    };
    for (const auto &[name, text] : strings) {
        QTest::addRow("%s typed", name) << text << false;
        QTest::addRow("%s pasted", name) << text << true;
    }
    QTest::newRow("a megabyte pasted") << Megabyte << true;
}

} // namespace

// Whatever a user types or pastes, the window keeps to its ranges and rules.
class BadInputWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // What each field reads: the window's German form and the form of the
    // locale the user runs the program in. Typing reads each prefix in turn; a
    // whole number beyond the range reads as its end, other text keeps the last
    // position.
    void numberFieldsKeepTheirRanges_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pasted"); // length, digits, count; from 8, 0, 1
        QTest::addColumn<QList<int>>("typed");
        const QList<int> unchanged{8, 0, 1};
        const auto row = [](const char *locale, const char *name, const QString &text, const QList<int> &pasted,
                            const QList<int> &typed) {
            QTest::addRow("%s: %s", locale, name) << QString::fromLatin1(locale) << text << pasted << typed;
        };
        const QList<int> ends{20, 5, 3000};
        row("C", "empty", QString(), unchanged, unchanged);
        row("C", "letters", QStringLiteral("acht"), unchanged, unchanged);
        row("C", "-5", QStringLiteral("-5"), {3, 0, 1}, {3, 0, 1}); // the lower ends
        row("C", "+5", QStringLiteral("+5"), {5, 5, 5}, {5, 5, 5});
        row("C", "blanks", QStringLiteral(" 5 "), {5, 5, 5}, {5, 5, 5});
        row("C", "007", QStringLiteral("007"), {7, 5, 7}, {7, 5, 7});
        row("C", "1.000", QStringLiteral("1.000"), {20, 5, 1000}, {20, 5, 1000}); // the window's German form
        row("C", "1,000", QStringLiteral("1,000"), {20, 5, 1000}, {20, 5, 1000});
        row("C", "20 digits", QStringLiteral("99999999999999999999"), ends, ends);
        row("C", "Arabic-Indic 12", ArabicIndic12, unchanged, unchanged);
        row("C", "a megabyte", Megabyte, ends, ends);
        row("de_DE", "1.000", QStringLiteral("1.000"), {20, 5, 1000}, {20, 5, 1000});
        // typed, the "1" on its way is a digit count of 1, and a length still to be typed on
        row("de_DE", "1,000", QStringLiteral("1,000"), unchanged, {8, 1, 1});
        row("de_DE", "-5", QStringLiteral("-5"), {3, 0, 1}, {3, 0, 1});
        row("ar_EG", "Arabic-Indic 12", ArabicIndic12, {12, 5, 12}, {12, 5, 12});
    }
    void numberFieldsKeepTheirRanges()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QList<int>, pasted);
        QFETCH(QList<int>, typed);
        QLocale::setDefault(QLocale(locale));
        for (int i = 0; i < 3; ++i) {
            const NumberField &f = Fields[i];
            for (const bool paste : {false, true}) {
                if (!paste && text.size() > 100)
                    continue; // typing a megabyte key by key would take minutes
                const QByteArray where = QByteArray(f.name) + (paste ? " pasted" : " typed");
                const int expected = paste ? pasted[i] : typed[i];
                TestUser user;
                OpenWindow w;
                QVERIFY(w.show());
                QLineEdit *field = w.field(f.name);
                auto *spin = w.get<SpinButton>(f.spin);

                enter(field, text, paste);
                QVERIFY2(spin->position() >= f.minimum && spin->position() <= f.maximum, where);
                QVERIFY2(spin->position() == expected, where + " read " + QByteArray::number(spin->position()));
                checkWindowRules(w);

                // Leaving the field shows the position it stands for, as German writes it.
                w.get("create")->setFocus();
                QVERIFY2(field->text() == QLocale(QLocale::German, QLocale::Germany).toString(expected), where);
                checkWindowRules(w);
            }
        }
    }

    void copyButtonCopiesWhatTheResultFieldShows_data() { addStrings(); }
    void copyButtonCopiesWhatTheResultFieldShows()
    {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        QLineEdit *ziel = w.field("Ziel");
        enter(ziel, text, paste);
        QCOMPARE(ziel->text(), text.left(ziel->maxLength()));
        QTest::mouseClick(w.get("clbutton"), Qt::LeftButton);
        QCOMPARE(clipboardText(), ziel->text());
    }

    void listTakesAnythingAndARunReplacesIt_data() { addStrings(); }
    void listTakesAnythingAndARunReplacesIt()
    {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        TestUser user;
        OpenWindow w;
        QVERIFY(w.show());
        typeOver(w.field("Edit2"), QStringLiteral("2"));
        auto *list = w.get<QPlainTextEdit>("pwliste");
        QVERIFY(list->isVisible());
        list->setFocus();
        list->selectAll();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeKeys(list, text);
        }
        QCOMPARE(list->toPlainText(), text);

        QTest::mouseClick(w.get("create"), Qt::LeftButton);
        const QStringList lines = list->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(QRegularExpression(QStringLiteral("^([aeiou][b-df-hj-np-tv-z]){4}$")).match(line).hasMatch(),
                     qPrintable(line));
    }

private:
    // The size and the result box follow the positions, whatever was entered.
    static void checkWindowRules(const OpenWindow &w)
    {
        const int length = w.get<SpinButton>("laenge")->position();
        const int digits = w.get<SpinButton>("zahlen")->position();
        const int count = w.get<SpinButton>("Anzahl")->position();
        QVERIFY(digits <= length);
        const int width = length * 5 + 190;
        QCOMPARE(w.window->frameGeometry().width(), width < 240 ? 250 : width);
        const int screenHeight = w.window->screen()->availableGeometry().height();
        QCOMPARE(w.window->frameGeometry().height(), count == 1 ? 235 : qMin(count * 16 + 228, screenHeight));
        QCOMPARE(w.get("box1")->isVisible(), count == 1);
        QCOMPARE(w.get("boxn")->isVisible(), count != 1);
    }
};

QTEST_MAIN(BadInputWindowTest)
#include "BadInputWindowTest.moc"
