#include "widgets/input/ClipboardRules.h"
#include "widgets/input/WaylandClipboardRules.h"

#include <QMimeData>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// One report of the clipboard: what stands there (no formats: nothing).
struct Report
{
    QString text;
    QString otherFormat; // a format beside the text, as a richer copy has
};

std::unique_ptr<QMimeData> dataOf(const Report &report)
{
    auto data = std::make_unique<QMimeData>();
    if (!report.text.isNull())
        data->setText(report.text);
    if (!report.otherFormat.isEmpty())
        data->setData(report.otherFormat, QByteArrayLiteral("1"));
    return data;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Report>)
Q_DECLARE_METATYPE(std::vector<bool>)

// Which of the clipboard's changes that a window system reports are another
// program's new copies.
class ClipboardRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void newCopies_data()
    {
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<std::vector<Report>>("reports");
        QTest::addColumn<std::vector<bool>>("newCopies");
        const Report nothing{};
        const Report old{QStringLiteral("vorher"), {}};
        const Report copied{QStringLiteral("kopiert"), {}};
        const Report oldAsHtml{QStringLiteral("vorher"), QStringLiteral("text/html")};

        QTest::newRow("X11: every change")
            << false << std::vector{old, old, nothing, copied} << std::vector{true, true, true, true};
        QTest::newRow("Wayland: the first word, told again at each focus")
            << true << std::vector{old, old, old} << std::vector{false, false, false};
        QTest::newRow("Wayland: another copy after the first word")
            << true << std::vector{old, old, copied} << std::vector{false, false, true};
        QTest::newRow("Wayland: an empty clipboard, at each focus")
            << true << std::vector{nothing, nothing, copied} << std::vector{false, false, true};
        QTest::newRow("Wayland: emptied, then the first word again")
            << true << std::vector{old, nothing, old} << std::vector{false, false, false};
        QTest::newRow("Wayland: the same text with another format")
            << true << std::vector{old, oldAsHtml} << std::vector{false, true};
        QTest::newRow("Wayland: another text after an empty first word")
            << true << std::vector{nothing, old} << std::vector{false, true};
    }
    void newCopies()
    {
        QFETCH(bool, wayland);
        QFETCH(std::vector<Report>, reports);
        QFETCH(std::vector<bool>, newCopies);
        std::unique_ptr<ClipboardRules> rules =
            wayland ? std::make_unique<WaylandClipboardRules>() : std::make_unique<ClipboardRules>();
        QCOMPARE(rules->takesCopyBeforeFocus(), !wayland);
        for (size_t i = 0; i < reports.size(); ++i)
            QVERIFY2(rules->isNewCopy(*dataOf(reports[i])) == newCopies[i], qPrintable(QString::number(i)));
    }
};

QTEST_GUILESS_MAIN(ClipboardRulesTest)
#include "ClipboardRulesTest.moc"
