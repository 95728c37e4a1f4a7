#include "secrets/SecretText.h"

#include <QTest>

#include <algorithm>

namespace {

bool allZero(const void *data, std::size_t bytes)
{
    const auto *begin = static_cast<const unsigned char *>(data);
    return std::all_of(begin, begin + bytes, [](unsigned char b) { return b == 0; });
}

} // namespace

// Wiping a password's storage: all of it when the string is the only one
// holding it, none of it when another still shows it.
class SecretTextTest : public QObject
{
    Q_OBJECT

private slots:
    void wipesAStringsWholeStorage()
    {
        QString password = QStringLiteral("abecidofugak");
        password.reserve(40); // room beyond the text, as an appended-to string has
        password.append(QStringLiteral("unop"));
        const QChar *storage = password.constData();
        const auto bytes = std::size_t(password.capacity()) * sizeof(QChar);
        wipeSecret(password);
        QVERIFY(password.isEmpty());
        QCOMPARE(password.constData(), storage); // still owned, so still ours to read
        QVERIFY(allZero(storage, bytes));
    }

    void leavesSharedCharactersToTheirOtherHolder()
    {
        QString shown = QStringLiteral("abecid").repeated(2);
        QString copy = shown;
        wipeSecret(copy);
        QVERIFY(copy.isEmpty());
        QCOMPARE(shown, QStringLiteral("abecidabecid"));
    }

    void leavesListsAndLinesSharedWithOthers()
    {
        QStringList lines{QStringLiteral("abecid").repeated(3), QStringLiteral("ofugak").repeated(3)};
        const QString shownLine = lines.at(1);
        wipeSecret(lines);
        QVERIFY(lines.isEmpty());
        QCOMPARE(shownLine, QStringLiteral("ofugakofugakofugak"));

        lines = QStringList{QStringLiteral("unop").repeated(3)};
        const QStringList shownList = lines;
        wipeSecret(lines);
        QVERIFY(lines.isEmpty());
        QCOMPARE(shownList, QStringList{QStringLiteral("unopunopunop")});
    }
};

QTEST_MAIN(SecretTextTest)
#include "SecretTextTest.moc"
