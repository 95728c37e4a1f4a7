#include "settings/StoredSettings.h"

#include "SettingsPrinter.h"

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
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_TRUE(start.warning.isEmpty()) << start.warning.toStdString();
    EXPECT_EQ(start.settings, c.settings);
}

INSTANTIATE_TEST_SUITE_P(
    StartValues, ReadableStore,
    ::testing::Values(
        StoreCase{"as_the_window_saved_them",
                  values(12, 3, 250, 1, 0, 1),
                  {.recipe = {.length = 12, .digits = 3, .special = true, .digitsFirst = true}, .count = 250}},
        StoreCase{"switches_as_stored", values(8, 0, 1, 0, 1, 1), {.recipe = {.capital = true, .digitsFirst = true}}},
        StoreCase{"no_key_gives_initial_values", "[HKEY_CURRENT_USER\\Software\\Andere]\n", {}},
        // Only the low 16 bits count, with their sign, as in the window's spin buttons.
        StoreCase{"low_16_bits", values(0x10014, 0x10002, 65537, 0, 0, 0), {.recipe = {.length = 20, .digits = 2}}},
        StoreCase{"negative_low_16_bits", values(0x1fffd, 0xffffffff, 0xffff, 0, 0, 0), {.recipe = {.length = 3}}},
        // Each position kept in its range as the window's spin button keeps it: the count 3000 at most.
        StoreCase{"clamped_into_the_ranges",
                  values(99, 7, 32767, 0, 0, 0),
                  {.recipe = {.length = 20, .digits = 5}, .count = 3000}},
        StoreCase{"count_5000_is_the_windows_3000", values(8, 0, 5000, 0, 0, 0), {.count = 3000}},
        StoreCase{"clamped_from_below", values(1, -1, 0, 0, 0, 0), {.recipe = {.length = 3}}},
        // The window's first showing pulls the digits under the length.
        StoreCase{"length_3_pulls_5_digits_to_1", values(3, 5, 1, 0, 0, 0), {.recipe = {.length = 3, .digits = 1}}},
        StoreCase{"length_4_pulls_5_digits_to_2", values(4, 5, 1, 0, 0, 0), {.recipe = {.length = 4, .digits = 2}}},
        StoreCase{"length_5_keeps_5_digits", values(5, 5, 1, 0, 0, 0), {.recipe = {.length = 5, .digits = 5}}},
        // The pull takes the digits as their spin button holds them: 9 is 5 there, and 5 fits.
        StoreCase{
            "9_digits_held_at_5_stay_under_length_5", values(5, 9, 1, 0, 0, 0), {.recipe = {.length = 5, .digits = 5}}},
        StoreCase{"any_flag_not_0_is_on",
                  values(8, 0, 1, 5, -1, 2),
                  {.recipe = {.special = true, .capital = true, .digitsFirst = true}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartValues, NoStoreGivesInitialValuesAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Korvel/vostraline.reg"));
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_TRUE(start.warning.isEmpty());
    EXPECT_EQ(start.settings.recipe.length, 8);
    EXPECT_EQ(start.settings.count, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Korvel"))));
}

// As in the window, the values read before a faulty one stay; a file that is no
// registry export at all gives none.
TEST(StartValues, ADamagedStoreGivesAWarningAndTheValuesBeforeTheFault)
{
    const struct
    {
        QByteArray file; // with the header line unless empty
        const char *warning;
        int length, digits;
    } cases[] = {
        {QByteArray(keyLine) + "\n\"Laenge\"=dword:0000000c\n\"zahlen\"=\"x\"\n", "Ungültiger Datentyp für 'zahlen'",
         12, 0},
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
        const StoredSettings::StartValues start = StoredSettings::startValues(path);
        EXPECT_TRUE(start.warning.contains(QString::fromUtf8(c.warning))) << start.warning.toStdString();
        EXPECT_FALSE(start.warning.contains(QLatin1Char('\n')));
        EXPECT_EQ(start.settings.recipe.length, c.length);
        EXPECT_EQ(start.settings.recipe.digits, c.digits);
        EXPECT_EQ(start.settings.count, 1);
    }
}

TEST(StartValues, AStoreThatCannotBeReadGivesAWarning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vostraline.reg"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vostraline.reg"))); // a folder in its place
    const StoredSettings::StartValues start = StoredSettings::startValues(path);
    EXPECT_TRUE(start.warning.contains(QStringLiteral("nicht lesbar"))) << start.warning.toStdString();
    EXPECT_EQ(start.settings.recipe.length, 8);
}

} // namespace
