#include "widgets/access/Announcer.h"

#include <QAccessible>
#include <QCheckBox>
#include <QTest>

namespace {

Announcer *announcerOf(QWidget *window)
{
    return window->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
}

QString announced(QWidget *window)
{
    Announcer *announcer = announcerOf(window);
    return announcer ? QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name) : QString();
}

// Counts the times a widget is shown: each is one notification a screen reader speaks.
class ShowCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

} // namespace

// What a screen reader is told away from the focus: a notification of the
// window, shown anew with each message, which is what Orca speaks. (That
// showing it sends the accessibility event, a screen reader's bridge checks:
// offscreen, Qt sends none.)
class AnnouncerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        box = new QCheckBox(QStringLiteral("Kästchen"), window.get());
    }
    void cleanup() { window.reset(); }

    void theLastMessageShowsOnceTheControlHasHadItsSay()
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // As a handler of the check box announces: while Qt is still to tell of the new state.
        connect(box, &QCheckBox::toggled, this, [this] {
            announce(window.get(), QStringLiteral("Beispiel: erster"));
            announce(window.get(), QStringLiteral("Beispiel: zweiter"));
        });
        box->setChecked(true);
        Announcer *announcer = announcerOf(window.get());
        QVERIFY(announcer);
        ShowCounter shows;
        announcer->installEventFilter(&shows);
        QVERIFY(!announcer->isVisible());
        QTRY_VERIFY(announcer->isVisible());
        QCOMPARE(shows.count, 1);
        QCOMPARE(announced(window.get()), QStringLiteral("Beispiel: zweiter"));
        QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);

        // the next message is shown anew, and the window looks the same
        announce(window.get(), QStringLiteral("Passwort erstellt und kopiert: ikijohec"));
        QTRY_COMPARE(shows.count, 2);
        QCOMPARE(announced(window.get()), QStringLiteral("Passwort erstellt und kopiert: ikijohec"));
        QCOMPARE(announcer->size(), QSize(0, 0));
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    }

    // Not while the window is not the user's: neither at its first showing nor behind another.
    void silentWhileTheWindowIsNotActive()
    {
        announce(window.get(), QStringLiteral("Beispiel: erster"));
        QCoreApplication::processEvents();
        QVERIFY(!announcerOf(window.get()) || !announcerOf(window.get())->isVisible());
        QCOMPARE(announced(window.get()), QString());
    }

private:
    std::unique_ptr<QWidget> window;
    QCheckBox *box = nullptr;
};

QTEST_MAIN(AnnouncerTest)
#include "AnnouncerTest.moc"
