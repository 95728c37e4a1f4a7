#include "cli/StoredDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const char *const keyLine = "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]";

// A store as the window leaves it, with the given lines below the key.
void writeStore(const QString &path, const QByteArray &body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n\n");
    file.write(body);
}

QByteArray values(int length, int digits, qint64 count, int special, int capital, int first)
{
    return QStringLiteral("%1\n\"Laenge\"=dword:%2\n\"zahlen\"=dword:%3\n\"Anzahl\"=dword:%4\n"
                          "\"Sonderzeichen\"=dword:%5\n\"GrosserAnfang\"=dword:%6\n"
                          "\"zahlAnfang\"=dword:%7\n")
        .arg(QLatin1String(keyLine))
        .arg(quint32(length), 8, 16, QLatin1Char('0'))
        .arg(quint32(digits), 8, 16, QLatin1Char('0'))
        .arg(quint32(count), 8, 16, QLatin1Char('0'))
        .arg(quint32(special), 8, 16, QLatin1Char('0'))
        .arg(quint32(capital), 8, 16, QLatin1Char('0'))
        .arg(quint32(first), 8, 16, QLatin1Char('0'))
        .toLatin1();
}

struct StoreCase
{
    const char *name;
    QByteArray body;
    PasswordSettings settings;
    qint64 count;
};

void PrintTo(const StoreCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadableStore : public ::testing::TestWithParam<StoreCase>
{
};

TEST_P(ReadableStore, GivesTheDefaults)
{
    const StoreCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vostraline.reg"));
    writeStore(path, c.body);
    const StoredDefaults defaults = readStoredDefaults(path);
    EXPECT_TRUE(defaults.warning.isEmpty()) << defaults.warning.toStdString();
    const PasswordSettings &got = defaults.options.settings;
    EXPECT_EQ(got.length, c.settings.length);
    EXPECT_EQ(got.digits, c.settings.digits);
    EXPECT_EQ(got.special, c.settings.special);
    EXPECT_EQ(got.capital, c.settings.capital);
    EXPECT_EQ(got.digitsFirst, c.settings.digitsFirst);
    EXPECT_EQ(defaults.options.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    StoredDefaults, ReadableStore,
    ::testing::Values(
        StoreCase{"as_the_window_saved_them", values(12, 3, 250, 1, 0, 1), {12, 3, true, false, true}, 250},
        StoreCase{"no_key_gives_initial_values", "[HKEY_CURRENT_USER\\Software\\Andere]\n", {}, 1},
        // Only the low 16 bits count, with their sign, as in the window's spin buttons.
        StoreCase{"low_16_bits", values(0x10014, 0x10002, 65537, 0, 0, 0), {20, 2}, 1},
        StoreCase{"negative_low_16_bits", values(0x1fffd, 0xffffffff, 0xffff, 0, 0, 0), {3, 0}, 1},
        // The count as the window's spin button holds it: 3000 at most.
        StoreCase{"clamped_into_the_ranges", values(99, 7, 32767, 0, 0, 0), {20, 5}, 3000},
        StoreCase{"count_5000_is_the_windows_3000", values(8, 0, 5000, 0, 0, 0), {8, 0}, 3000},
        // The window's first showing pulls the digits under the length.
        StoreCase{"length_3_pulls_5_digits_to_1", values(3, 5, 1, 0, 0, 0), {3, 1}, 1},
        StoreCase{"length_4_pulls_5_digits_to_2", values(4, 5, 1, 0, 0, 0), {4, 2}, 1},
        StoreCase{"clamped_from_below", values(1, 0, 0, 0, 0, 0), {3, 0}, 1},
        StoreCase{"any_flag_not_0_is_on", values(8, 0, 1, 5, -1, 2), {8, 0, true, true, true}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StoredDefaults, NoStoreGivesInitialValuesAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Korvel/vostraline.reg"));
    const StoredDefaults defaults = readStoredDefaults(path);
    EXPECT_TRUE(defaults.warning.isEmpty());
    EXPECT_EQ(defaults.options.settings.length, 8);
    EXPECT_EQ(defaults.options.count, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Korvel"))));
}

// As in the window, the values read before a faulty one stay; a file that is no
// registry export at all gives none.
TEST(StoredDefaults, ADamagedStoreGivesAWarningAndTheValuesBeforeTheFault)
{
    const struct
    {
        QByteArray file; // with the header line unless empty
        const char *warning;
        int length, digits;
    } cases[] = {
        {QByteArray(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=\"x\"\n",
         "Ungültiger Datentyp für 'zahlen'", 12, 0},
        {QByteArray(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000002\n",
         "Fehler beim Holen der Daten für 'Anzahl'", 12, 2},
        // A line that cannot be read is that value's fault, not the whole file's.
        {QByteArray(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=dword:00000000c\n",
         "Fehler beim Holen der Daten für 'zahlen'", 12, 0},
        {QByteArray(keyLine) + "\n\"Laenge\"=12\n", "Ungültiger Datentyp für 'Laenge'", 8, 0},
        {QByteArray(), "beschädigt", 8, 0}, // not a registry export at all
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vostraline.reg"));
        if (c.file.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Laenge=12\n");
        } else {
            writeStore(path, c.file);
        }
        const StoredDefaults defaults = readStoredDefaults(path);
        EXPECT_TRUE(defaults.warning.contains(QString::fromUtf8(c.warning)))
            << defaults.warning.toStdString();
        EXPECT_FALSE(defaults.warning.contains(QLatin1Char('\n')));
        EXPECT_EQ(defaults.options.settings.length, c.length);
        EXPECT_EQ(defaults.options.settings.digits, c.digits);
        EXPECT_EQ(defaults.options.count, 1);
    }
}

TEST(StoredDefaults, AStoreThatCannotBeReadGivesAWarning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vostraline.reg"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vostraline.reg"))); // a folder in its place
    const StoredDefaults defaults = readStoredDefaults(path);
    EXPECT_TRUE(defaults.warning.contains(QStringLiteral("nicht lesbar")))
        << defaults.warning.toStdString();
    EXPECT_EQ(defaults.options.settings.length, 8);
}

} // namespace
