/*
 * Drives the main window through key presses, clicks and accessibility queries and checks what it
 * shows, copies and announces. The random source behind the window records its draws and counts
 * its reinitialisations: a run is recognised by one more reinitialisation, and a shown password is
 * checked by composing it again from the recorded draws. That works only while the controls still
 * show the recipe the draws were made with and nothing has drawn since. Many tests come as a data
 * function, which lists the rows, and a test of the same name that runs once for each row.
 */
#include "WindowTestSupport.h"

#include "ScriptedRandomSource.h"
#include "core/CharacterSets.h"
#include "core/Composition.h"
#include "widgets/input/SpinButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolTip>

#include <functional>

// Takes every Return key press sent to the widgets it watches.
class ReturnTaker : public QObject
{
protected:
    // Returning true ends the delivery, so neither the control nor its parents see the press.
    // Modifiers are not looked at, and other events pass on. Qt asks the filter installed last
    // first, so this one comes before filters put on the same widget earlier.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window's controls, its keyboard, its runs, the sample and the clipboard.
class TfmainTest : public OpenWindowTestCase
{
    Q_OBJECT

    PasswordRecipe shownRecipe() const
    {
        // The braces fill the recipe by position: length, digits, special character, capital,
        // digits first. The last three are all bool, so a swapped pair would still compile and
        // make the wrong passwords.
        return {w->get<SpinButton>("laenge")->position(), w->get<SpinButton>("zahlen")->position(),
                w->checkBox("Sonder")->isChecked(), w->checkBox("Gross")->isChecked(), w->checkBox("nr")->isChecked()};
    }

    // The passwords that the window's last draws make with the recipe shown,
    // one per `length` draws: what the window must show when it drew them last.
    QStringList composedFromLastDraws(int passwords) const
    {
        // The recipe is read from the controls at the time of the call, so call this before
        // changing a setting.
        const PasswordRecipe recipe = shownRecipe();
        const std::vector<int> &drawn = w->counts->drawn;
        // A password takes one draw per character: five passwords of length 8 need the last 40
        // draws. Widening the length first keeps the product in the type used for the iterator
        // arithmetic below.
        const auto needed = std::ptrdiff_t(recipe.length) * passwords;
        // With too few draws the tail would start before the vector's beginning. The empty list
        // makes the caller's comparison fail instead.
        if (std::ssize(drawn) < needed)
            return {};
        // The script starts at the first draw of the first wanted password. It is shared by all
        // rounds of the loop, so each password goes on where the one before stopped.
        ScriptedRandomSource script(std::vector<int>(drawn.end() - needed, drawn.end()));
        QStringList passwordsMade;
        for (int i = 0; i < passwords; ++i)
            passwordsMade << QString::fromStdString(composePassword(recipe, script));
        return passwordsMade;
    }

private slots:
    void showsEveryControlWithItsText()
    {
        QCOMPARE(w->window->windowTitle(), QStringLiteral("Passwort-Generator"));
        QCOMPARE(w->get<QGroupBox>("GroupBox1")->title(), QStringLiteral("Passwort"));
        QCOMPARE(w->get<QGroupBox>("box1")->title(), QStringLiteral("Ergebnis"));
        QCOMPARE(w->get<QGroupBox>("boxn")->title(), QStringLiteral("Ergebnis"));
        QCOMPARE(w->get<QLabel>("Label1")->text(), QStringLiteral("Länge"));
        // The trailing space belongs to the caption; the name that screenReadersNameEveryControl
        // expects for the count field has none.
        QCOMPARE(w->get<QLabel>("Label2")->text(), QStringLiteral("Anzahl "));
        QCOMPARE(w->get<QLabel>("Label3")->text(), QStringLiteral("Zahlen"));
        QCOMPARE(w->get<QLabel>("Label4")->text(), QStringLiteral("Beispiel"));
        QCOMPARE(w->get<QPushButton>("create")->text(), QStringLiteral("Erstellen"));
        QVERIFY(w->get<QPushButton>("create")->isDefault());
        QCOMPARE(w->field("Edit1")->text(), QStringLiteral("8"));
        QCOMPARE(w->field("Edit3")->text(), QStringLiteral("0"));
        QCOMPARE(w->field("Edit2")->text(), QStringLiteral("1"));
        QVERIFY(w->get<QStatusBar>("StatusBar1")->isVisible());
        QVERIFY(!w->get<QToolButton>("clbutton")->icon().isNull());

        // No caption marks a shortcut; "&" shows as itself.
        const QStringList captions{w->checkBox("Gross")->text(), w->checkBox("nr")->text(),
                                   w->checkBox("Sonder")->text(), w->get<QPushButton>("create")->text()};
        // mnemonic() gives an empty sequence for a text without a shortcut, and a doubled
        // ampersand does not count as one.
        for (const QString &caption : captions)
            QVERIFY2(QKeySequence::mnemonic(caption).isEmpty(), qPrintable(caption));
        QCOMPARE(w->checkBox("Sonder")->text().replace(QLatin1String("&&"), QLatin1String("&")),
                 QStringLiteral("Sonderzeichen (!#*_%&$)"));
        QCOMPARE(w->checkBox("Gross")->text(), QStringLiteral("1. Grossbuchstabe"));
        QCOMPARE(w->checkBox("nr")->text(), QStringLiteral("Zahlen am Anfrang"));
    }

    void captionsAreNotCutOff()
    {
        const QStringList names{"Label1", "Label2", "Label3", "Label4", "Beispiel", "Gross", "nr", "Sonder"};
        for (const QString &name : names) {
            auto *control = w->window->findChild<QWidget *>(name);
            // The size hint is the room the control asks for with its present text and font, so a
            // smaller width would cut the caption.
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(name));
            // right() is the last column inside the control, so it must stay below the parent's
            // width: in a parent 200 wide, 199 is the largest value that passes.
            QVERIFY2(control->geometry().right() < control->parentWidget()->width(), qPrintable(name));
        }
        // Numbers stand whole in their fields and the arrows keep clear of the button.
        auto *count = w->field("Edit2");
        // The widest number the field can hold is measured as the default locale writes it, with 4
        // pixels taken off for the margins.
        QVERIFY(count->contentsRect().width() - 4 > count->fontMetrics().horizontalAdvance(QLocale().toString(3000)));
        QVERIFY(w->get("Anzahl")->geometry().right() < w->get("create")->x());
        auto *button = w->get<QPushButton>("create");
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) + 12 <= button->width());
    }

    void firstStartMakesOnePasswordOntoTheClipboard()
    {
        const QString password = w->field("Ziel")->text();
        // The default recipe has length 8, no digits and no switches, which makes four pairs of a
        // vowel and a consonant.
        QVERIFY(QRegularExpression(QStringLiteral("^([aeiou][b-df-hj-np-tv-z]){4}$")).match(password).hasMatch());
        QCOMPARE(clipboardText(), password);
        // The sample is drawn at the start as well, yet only the making of the password
        // reinitialises the source.
        QCOMPARE(w->counts->reinitialisations, 1);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // Clipboard managers that know this KDE hint keep an entry marked "secret" out of their
        // history.
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    }

    void enterRunsErstellenFromEveryControlButTheList_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("runs");
        const int none = Qt::NoModifier;
        // The row's name doubles as the object name of the control that gets the key.
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Ziel", "Gross", "nr", "Sonder", "create"})
            QTest::newRow(name) << QString::fromLatin1(name) << int(Qt::Key_Return) << none << true;
        QTest::newRow("keypad Enter") << "Edit1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Enter") << "Edit1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        // Return with Shift or Ctrl must not start a run; the keypad's Enter must, although it
        // carries a modifier of its own.
        QTest::newRow("Ctrl+Enter") << "Gross" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Escape") << "Edit1" << int(Qt::Key_Escape) << none << false;
    }
    void enterRunsErstellenFromEveryControlButTheList()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, runs);
        auto *target = w->window->findChild<QWidget *>(control);
        target->setFocus();
        // Each run reinitialises the source exactly once, so the difference of this counter tells
        // how many runs the key started: 1 for a plain Return, 0 for Escape.
        const int before = w->counts->reinitialisations;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->counts->reinitialisations, before + (runs ? 1 : 0));
        // Matters for the Escape row, as that key closes many dialogs.
        QVERIFY(w->window->isVisible());
    }

    // GTK's platform theme makes check boxes and push buttons take Return as a
    // key that presses them, and group boxes take the Return that a field
    // ignored: the Return never travels up to the window.
    void enterRunsErstellenWhereControlsAndGroupBoxesTakeTheReturn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("listText");
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Ziel", "Gross", "nr", "Sonder", "create"})
            QTest::newRow(name) << QString::fromLatin1(name) << 1 << QString();
        // The list is the exception: its Return starts a line, so no run is expected and the text
        // typed around the key is compared instead.
        QTest::newRow("pwliste") << "pwliste" << 0 << "a\nb";
    }
    void enterRunsErstellenWhereControlsAndGroupBoxesTakeTheReturn()
    {
        QFETCH(QString, control);
        QFETCH(int, runs);
        QFETCH(QString, listText);
        // A count of 2 brings up the list, which could not take the focus while hidden.
        if (control == QLatin1String("pwliste"))
            typeOver(w->field("Edit2"), QStringLiteral("2"));
        ReturnTaker taker;
        auto *target = w->window->findChild<QWidget *>(control);
        // With the filters in place no control or group box handles the press, so a run can come
        // only from a path that does not wait for the press to travel up through them.
        for (const char *box : {"GroupBox1", "box1", "boxn"})
            w->get(box)->installEventFilter(&taker);
        // The list must go on receiving its Return, or the two letters would end up on one line.
        if (!qobject_cast<QPlainTextEdit *>(target))
            target->installEventFilter(&taker);
        target->setFocus();
        const int before = w->counts->reinitialisations;
        const QString single = w->field("Ziel")->text();
        // For the other controls the string is empty and types nothing; only the Return reaches
        // them.
        QTest::keyClicks(target, control == QLatin1String("pwliste") ? QStringLiteral("a") : QString());
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClicks(target, control == QLatin1String("pwliste") ? QStringLiteral("b") : QString());
        QCOMPARE(w->counts->reinitialisations, before + runs);
        if (listText.isEmpty()) {
            // The counter alone would not show that the run had a result, so the new password must
            // also stand in the field and on the clipboard.
            QVERIFY(w->field("Ziel")->text() != single);
            QCOMPARE(clipboardText(), w->field("Ziel")->text());
        } else {
            QCOMPARE(w->get<QPlainTextEdit>("pwliste")->toPlainText(), listText);
        }
    }

    void enterInTheListStartsALine()
    {
        // The list is shown only for a count above one. Its old text is empty here, as changing
        // the count makes no passwords, so the comparison below sees just what was typed.
        typeOver(w->field("Edit2"), QStringLiteral("2"));
        auto *list = w->get<QPlainTextEdit>("pwliste");
        list->setFocus();
        const int before = w->counts->reinitialisations;
        QTest::keyClicks(list, QStringLiteral("ab"));
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClicks(list, QStringLiteral("cd"));
        QCOMPARE(w->counts->reinitialisations, before);
        QCOMPARE(list->toPlainText(), QStringLiteral("ab\ncd"));
    }

    void tabOrderFollowsTheShownResultBox_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("resultControl");
        QTest::newRow("single result") << "1"
                                       << "Ziel";
        QTest::newRow("list") << "4"
                              << "pwliste";
    }
    void tabOrderFollowsTheShownResultBox()
    {
        QFETCH(QString, count);
        QFETCH(QString, resultControl);
        typeOver(w->field("Edit2"), count);
        w->field("Edit1")->setFocus();
        // The order from Edit1 round to Edit1 again. The result control depends on the count: Ziel
        // for 1, pwliste for 4. The copy button is not a stop.
        QStringList forward{"Edit3", "Edit2", "create", "Gross", "nr", "Sonder", resultControl, "Edit1"};
        for (const QString &expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
        // Turns the list into the way back: reversed it starts with Edit1, where the focus already
        // is, so that entry moves to the end. The stops are then the result control, Sonder, nr,
        // Gross, create, Edit2, Edit3 and Edit1.
        std::reverse(forward.begin(), forward.end());
        forward.removeFirst();
        forward.append(QStringLiteral("Edit1"));
        for (const QString &expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
    }

    void runWithCountOneReplacesZielAndTheClipboard()
    {
        // A text of 3 letters cannot be mistaken for the password of 8 that has to replace it.
        w->field("Ziel")->setText(QStringLiteral("alt"));
        QTest::keyClick(w->field("Edit1"), Qt::Key_Return);
        const QString password = w->field("Ziel")->text();
        QCOMPARE(password.size(), 8);
        QCOMPARE(clipboardText(), password);
    }

    void copyButtonCopiesWhatZielHolds()
    {
        auto *ziel = w->field("Ziel");
        ziel->setFocus();
        ziel->selectAll();
        // Typed over the selection, so the field holds something that was never generated; the
        // button must copy the field and not the last password.
        QTest::keyClicks(ziel, QStringLiteral("selbst & getippt"));
        QTest::mouseClick(w->get<QToolButton>("clbutton"), Qt::LeftButton);
        QCOMPARE(clipboardText(), QStringLiteral("selbst & getippt"));
        // Copying leaves the whole text selected.
        QCOMPARE(ziel->selectedText(), QStringLiteral("selbst & getippt"));
    }

    // No entry field cuts what is pasted into it (QLineEdit's own limit is 32,767).
    void everyEntryFieldTakesAPasteOfAnyLength()
    {
        // Letters on purpose: the three number fields have to hold even a text that is no number,
        // whole and unchanged.
        const QString pasted(100'000, QLatin1Char('a'));
        for (const char *name : {"Edit1", "Edit3", "Edit2", "Ziel"}) {
            QLineEdit *field = w->field(name);
            field->setFocus();
            field->selectAll();
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(field->text() == pasted, name);
        }
    }

    void listRunReplacesTheLinesAndLeavesZielAlone()
    {
        // The password from the start. It stays in the field and on the clipboard through both
        // list runs, which is checked at the end.
        const QString single = w->field("Ziel")->text();
        typeOver(w->field("Edit3"), QStringLiteral("2"));
        w->checkBox("Sonder")->setChecked(true);
        typeOver(w->field("Edit2"), QStringLiteral("5"));
        QTest::keyClick(w->field("Edit2"), Qt::Key_Return);
        auto *list = w->get<QPlainTextEdit>("pwliste");
        QStringList lines = list->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        // Length 8 less two digits and one special character leaves five letters, beginning and
        // ending with a vowel. The digits run from 0 to 8.
        const QRegularExpression shape(
            QStringLiteral("^[aeiou][b-df-hj-np-tv-z][aeiou][b-df-hj-np-tv-z][aeiou][!#*_%&$][0-8]{2}$"));
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));

        // Also proves the order: the first line comes from the oldest of these 40 draws.
        QCOMPARE(lines, composedFromLastDraws(5));

        typeOver(w->field("Edit2"), QStringLiteral("2"));
        QTest::keyClick(w->field("Edit2"), Qt::Key_Return);
        // Exactly two lines must be left, so a run that appended to the five old ones would fail.
        const QStringList second = list->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(second, composedFromLastDraws(2)); // made afresh, not the old lines kept
        QCOMPARE(w->field("Ziel")->text(), single);
        QCOMPARE(clipboardText(), single);
    }

    void largestListIsMadeInOneRun()
    {
        typeOver(w->field("Edit2"), QStringLiteral("3000"));
        // Taken after the count is typed, so the differences below belong to the run alone.
        const int draws = w->counts->draws;
        const int reinitialisations = w->counts->reinitialisations;
        QTest::keyClick(w->field("Edit2"), Qt::Key_Return);
        const QStringList lines = w->get<QPlainTextEdit>("pwliste")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(w->counts->reinitialisations, reinitialisations + 1);
        // 3000 passwords of 8 characters are 24,000 draws. The comparison is exact, so a run may
        // not draw a new sample on the side.
        QCOMPARE(w->counts->draws, draws + 3000 * 8);
        // Each line is a password of its own, in the order its draws were made.
        QCOMPARE(lines, composedFromLastDraws(3000));
    }

    void sampleFollowsLengthDigitsAndSwitchesButNotTheCount()
    {
        auto *sample = w->get<QLabel>("Beispiel");
        QCOMPARE(sample->text().size(), 8); // made at the first showing
        // value(0) gives an empty string when too few draws were recorded, and the comparison
        // fails without reading past the list.
        QCOMPARE(sample->text(), composedFromLastDraws(1).value(0));
        // Drawn afresh and shown: the label holds what the newest draws make.
        int draws = w->counts->draws;
        // Needs both a higher draw count and a label that matches the newest draws; either alone
        // could hold for an old sample. The count is then moved on, ready for the next change.
        const auto expectNewSample = [&](const char *what) {
            QVERIFY2(w->counts->draws > draws, what);
            draws = w->counts->draws;
            QCOMPARE(sample->text(), composedFromLastDraws(1).value(0));
        };
        // Each box is clicked on and off again, so both directions must draw and the next box
        // starts from the same settings.
        for (const char *box : {"Gross", "nr", "Sonder"}) {
            w->checkBox(box)->click();
            expectNewSample(box);
            w->checkBox(box)->click();
            expectNewSample(box);
        }
        // Typing may draw more than one sample on the way; only the last one is compared.
        typeOver(w->field("Edit1"), QStringLiteral("12"));
        expectNewSample("length");
        QCOMPARE(sample->text().size(), 12);
        // Raises the digits from 0 to 1, so the sample must now end in a digit.
        QTest::keyClick(w->field("Edit3"), Qt::Key_Up);
        expectNewSample("digits");
        QVERIFY(QRegularExpression(QStringLiteral("[0-8]$")).match(sample->text()).hasMatch());

        const QString last = sample->text();
        // The count is changed by typing and by an arrow key; neither may draw or touch the label.
        typeOver(w->field("Edit2"), QStringLiteral("7"));
        QTest::keyClick(w->field("Edit2"), Qt::Key_Up);
        QCOMPARE(sample->text(), last);
        QCOMPARE(w->counts->draws, draws);
    }

    void sampleShowsWhatTheSwitchesAsk()
    {
        w->checkBox("Gross")->setChecked(true);
        w->checkBox("nr")->setChecked(true);
        typeOver(w->field("Edit3"), QStringLiteral("3"));
        const QString sample = w->get<QLabel>("Beispiel")->text();
        // Digits come first, and the capital is the first letter after them, not the first
        // character. Three digits leave five letters of the eight.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-8]{3}[AEIOU][b-df-hj-np-tv-z][aeiou][b-df-hj-np-tv-z][aeiou]$"))
                     .match(sample)
                     .hasMatch(),
                 qPrintable(sample));
        // The label must have room for the new sample, whose width changes with its letters.
        QVERIFY(w->get<QLabel>("Beispiel")->width() >= w->get<QLabel>("Beispiel")->sizeHint().width());
    }

    void samplesDoNotReinitialiseTheSource()
    {
        // A click on a box and a new length each draw a sample, so an unchanged counter here
        // cannot come from nothing having happened.
        const int before = w->counts->reinitialisations;
        w->checkBox("Gross")->click();
        typeOver(w->field("Edit1"), QStringLiteral("9"));
        QCOMPARE(w->counts->reinitialisations, before);
    }

    void strengthHintFollowsTheSample_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("hint");
        // 4 vowels of 2.25 bits and 4 consonants of 4.37 bits
        QTest::newRow("default") << "8"
                                 << "0" << false << "Stärke: 26 Bit (schwach)";
        // 7 vowels, 7 consonants, 5 digits of log2 9, a special character of log2 7
        QTest::newRow("longest") << "20"
                                 << "5" << true << "Stärke: 64 Bit (stark)";
    }
    void strengthHintFollowsTheSample()
    {
        QFETCH(QString, length);
        QFETCH(QString, digits);
        QFETCH(bool, special);
        QFETCH(QString, hint);
        // The hint rounds down. The default row gives 4 x 2.25 + 4 x 4.37 = 26.48, shown as 26.
        // The longest row adds about 15.75, 30.59, 15.85 and 2.81 to just under 65, shown as 64.
        typeOver(w->field("Edit1"), length);
        typeOver(w->field("Edit3"), digits);
        w->checkBox("Sonder")->setChecked(special);
        // The result field carries the strength of the settings, too, even though no run was made
        // with them.
        QCOMPARE(w->get("Beispiel")->toolTip(), hint);
        QCOMPARE(w->get("Ziel")->toolTip(), hint);
    }

    void screenReadersNameEveryControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        // The roles are kept as int so that they fit the int column of the table.
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        const int spin = QAccessible::SpinBox;
        // The number fields are line edits but must report themselves as spin boxes, so a reader
        // announces a value that can be stepped.
        QTest::newRow("length") << "Edit1"
                                << "Länge" << spin;
        QTest::newRow("digits") << "Edit3"
                                << "Zahlen" << spin;
        QTest::newRow("count") << "Edit2"
                               << "Anzahl" << spin;
        QTest::newRow("copy") << "clbutton"
                              << "In die Zwischenablage kopieren" << button;
        QTest::newRow("list") << "pwliste"
                              << "Ergebnis" << edit;
        QTest::newRow("result") << "Ziel"
                                << "Passwort" << edit;
        QTest::newRow("create") << "create"
                                << "Erstellen" << button;
        QTest::newRow("capital") << "Gross"
                                 << "1. Grossbuchstabe" << int(QAccessible::CheckBox);
        QTest::newRow("digits first") << "nr"
                                      << "Zahlen am Anfrang" << int(QAccessible::CheckBox);
        QTest::newRow("length up") << "laenge/0"
                                   << "Länge erhöhen" << button;
        QTest::newRow("length down") << "laenge/1"
                                     << "Länge verringern" << button;
        QTest::newRow("digits up") << "zahlen/0"
                                   << "Zahlen erhöhen" << button;
        QTest::newRow("digits down") << "zahlen/1"
                                     << "Zahlen verringern" << button;
        QTest::newRow("count up") << "Anzahl/0"
                                  << "Anzahl erhöhen" << button;
        QTest::newRow("count down") << "Anzahl/1"
                                    << "Anzahl verringern" << button;
    }
    void screenReadersNameEveryControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        // "spin/n" is the n-th arrow of a spin button, which has no name of its own.
        const QStringList path = control.split(QLatin1Char('/'));
        QWidget *widget = w->window->findChild<QWidget *>(path[0]);
        // Child 0 is the arrow up and child 1 the arrow down. value() gives null for an index that
        // does not exist, which the next check reports.
        if (path.size() > 1)
            widget = widget->findChildren<QToolButton *>().value(path[1].toInt());
        QVERIFY(widget);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(int(accessible->role()), role);
    }

    // Announced by its title when the focus enters it, as a window and not a pane.
    void screenReadersKnowTheWindowAsAWindow()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w->window.get());
        QVERIFY(window);
        QCOMPARE(int(window->role()), int(QAccessible::Window));
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Passwort-Generator"));
    }

    void everyControlAScreenReaderReachesHasAName()
    {
        QStringList unnamed;
        // A std::function, since the lambda has to call itself by name to walk down the tree.
        const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
            const QAccessible::Role role = node->role();
            const bool control = role == QAccessible::Button || role == QAccessible::CheckBox
                || role == QAccessible::EditableText || role == QAccessible::SpinBox || role == QAccessible::StaticText;
            // Only roles that a reader stops at need a name. Names of blanks alone count as
            // missing, and hidden nodes are passed over, though their children are still visited.
            if (control && !node->state().invisible && node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << node->object()->objectName() + QStringLiteral(" in ")
                        + node->object()->parent()->objectName();
            for (int i = 0; i < node->childCount(); ++i)
                visit(node->child(i));
        };
        visit(QAccessible::queryAccessibleInterface(w->window.get()));
        // All nameless controls are gathered first, so one failure lists them together.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // That it is read anew rests on the NameChanged event the window sends;
    // the offscreen platform has no accessibility bridge to deliver it, so the
    // end-to-end test hears it through AT-SPI.
    void screenReadersReadTheSampleItself()
    {
        // The interface is fetched once and asked again after each change, so its name has to
        // follow the label and not keep the text of the first query.
        QAccessibleInterface *sample = QAccessible::queryAccessibleInterface(w->get("Beispiel"));
        QCOMPARE(int(sample->role()), int(QAccessible::StaticText));
        const QString before = w->get<QLabel>("Beispiel")->text();
        QCOMPARE(before.size(), 8);
        QCOMPARE(sample->text(QAccessible::Name), before);

        typeOver(w->field("Edit1"), QStringLiteral("12"));
        const QString after = w->get<QLabel>("Beispiel")->text();
        QCOMPARE(after.size(), 12);
        QCOMPARE(sample->text(QAccessible::Name), after);

        w->checkBox("Gross")->setChecked(true);
        QCOMPARE(sample->text(QAccessible::Name), w->get<QLabel>("Beispiel")->text());
        // With no digits in the recipe the sample begins with a letter, and the switch makes it a
        // capital.
        QVERIFY(sample->text(QAccessible::Name).front().isUpper());
    }

    // The number fields' values and ranges are the settings', and the password
    // is read to its last letter (every text attribute run holds its offset).
    void screenReadersReadValuesAndThePasswordWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::newRow("length") << "Edit1" << 3 << 20;
        QTest::newRow("digits") << "Edit3" << 0 << 5;
        QTest::newRow("count") << "Edit2" << 1 << 3000;
    }
    void screenReadersReadValuesAndThePasswordWhole()
    {
        QFETCH(QString, field);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QLineEdit *edit = w->field(qPrintable(field));
        QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(edit)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), minimum);
        QCOMPARE(value->maximumValue().toInt(), maximum);
        // One below the maximum, so 19, 4 or 2999: inside the range and different from the
        // starting values 8, 0 and 1, so a value that ignored the typing would show.
        typeOver(edit, QString::number(maximum - 1));
        QCOMPARE(value->currentValue().toInt(), maximum - 1);

        const QString password = w->field("Ziel")->text();
        QVERIFY(!password.isEmpty());
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(w->get("Ziel"))->textInterface();
        int start = -1;
        int end = -1;
        // Asks for the attribute run at the last character, offset 7 for eight letters. Its start
        // and end must span the whole password, or a reader going by runs would lose part of it.
        text->attributes(int(password.size()) - 1, &start, &end);
        QCOMPARE(text->text(start, end), password);
    }

    // What a screen reader is told when the sample or the result is new:
    // the words of the window's notification once the event loop has run.
    void screenReadersHearOfNewSamplesAndPasswords_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("said");
        QTest::newRow("a new length") << "length 12"
                                      << "Beispiel: %sample";
        QTest::newRow("a check box") << "capital"
                                     << "Beispiel: %sample";
        QTest::newRow("Enter, one password") << "enter"
                                             << "Passwort erstellt und kopiert: %password";
        QTest::newRow("Enter, a list") << "count 5, enter"
                                       << "5 Passwörter erstellt";
    }
    void screenReadersHearOfNewSamplesAndPasswords()
    {
        QFETCH(QString, step);
        QFETCH(QString, said);
        // Steps are carried out from left to right: the count has to be 5 before Enter, or the run
        // would make a single password.
        for (const QString &part : step.split(QStringLiteral(", "))) {
            if (part == QStringLiteral("length 12"))
                typeOver(w->field("Edit1"), QStringLiteral("12"));
            else if (part == QStringLiteral("capital"))
                w->checkBox("Gross")->setChecked(true);
            else if (part == QStringLiteral("count 5"))
                typeOver(w->field("Edit2"), QStringLiteral("5"));
            else if (part == QStringLiteral("enter")) {
                // Keys reach the focused control, as they do from a keyboard.
                w->field("Edit1")->setFocus();
                QTest::keyClick(w->field("Edit1"), Qt::Key_Return);
            }
        }
        // The placeholders are filled in after the steps, because the sample and the password
        // exist only then. A row without a placeholder stays as it is.
        said.replace(QStringLiteral("%sample"), w->get<QLabel>("Beispiel")->text());
        said.replace(QStringLiteral("%password"), w->field("Ziel")->text());
        const auto announced = [this]() -> QString {
            auto *notification = w->window->findChild<QWidget *>(QStringLiteral("announcer"));
            // No announcement yet gives an empty string, which matches no row and keeps the wait
            // below going.
            if (!notification || !notification->isVisible())
                return {};
            return QAccessible::queryAccessibleInterface(notification)->text(QAccessible::Name);
        };
        // Calls announced() again and again while the event loop runs, until the words match or
        // the time is up.
        QTRY_COMPARE(announced(), said);
    }

    void altWithALetterOrDigitTypesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+1 in the length") << "Edit1" << int(Qt::Key_1) << alt;
        QTest::newRow("Alt+5 in the count") << "Edit2" << int(Qt::Key_5) << alt;
        QTest::newRow("Alt+Shift+A in the digits") << "Edit3" << int(Qt::Key_A) << int(alt | Qt::ShiftModifier);
        QTest::newRow("Alt+x in the result") << "Ziel" << int(Qt::Key_X) << alt;
        QTest::newRow("Alt+2 in the list") << "pwliste" << int(Qt::Key_2) << alt;
    }
    void altWithALetterOrDigitTypesNothing()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The control under test must be visible to take the focus: a count of 2 shows the list, 1
        // shows Ziel.
        typeOver(w->field("Edit2"), control == QStringLiteral("pwliste") ? QStringLiteral("2") : QStringLiteral("1"));
        auto *target = w->window->findChild<QWidget *>(control);
        target->setFocus();
        // Reads either kind of control; a target that is no QLineEdit is taken to be the
        // QPlainTextEdit.
        const auto text = [target] {
            if (auto *field = qobject_cast<QLineEdit *>(target))
                return field->text();
            return qobject_cast<QPlainTextEdit *>(target)->toPlainText();
        };
        const QString before = text();
        const QString sample = w->get<QLabel>("Beispiel")->text();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(text(), before);
        // A key that slipped through in the length or digits field would also draw a new sample.
        QCOMPARE(w->get<QLabel>("Beispiel")->text(), sample);
        // The same key without Alt still types.
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers) & ~Qt::AltModifier);
        // Shows that the field was able to take the key, so the unchanged text above is due to
        // Alt. Only Alt is removed: Alt+Shift+A becomes Shift+A.
        QVERIFY(text() != before);
    }

    // A button that shows only a picture tells a mouse user, on hover, what it
    // tells a screen reader.
    void pictureButtonsExplainThemselvesOnHover()
    {
        int pictureButtons = 0;
        for (QAbstractButton *button : w->window->findChildren<QAbstractButton *>()) {
            // A button with a text explains itself, and one without an icon is no picture button.
            if (button->icon().isNull() || !button->text().isEmpty())
                continue;
            ++pictureButtons;
            const QPoint centre = button->rect().center();
            // The tooltip event is sent straight to the button, so the test needs no mouse
            // movement and no hover delay.
            QHelpEvent hover(QEvent::ToolTip, centre, button->mapToGlobal(centre));
            QApplication::sendEvent(button, &hover);
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 30000);
            // Read before the tip is hidden, as the text goes with it.
            const QString shown = QToolTip::text();
            QToolTip::hideText();
            QVERIFY2(!shown.isEmpty(), qPrintable(button->objectName()));
            QCOMPARE(shown, QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
        }
        // If no button passed the filter, the loop would check nothing and the test would still
        // succeed.
        QVERIFY(pictureButtons > 0); // the copy button at least
    }
};

QTEST_MAIN(TfmainTest)
#include "TfmainTest.moc"
