#include "settings/StoredSettings.h"
#include "settings/Settings.h"
#include "store/Registry.h"

#include "SettingsPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every value a load applies, as "name=value", in the order applied.
struct RecordingTarget
{
    QStringList applied;
    std::function<void()> afterEach; // what the window's change events would do in between

    StoredSettings::Apply apply()
    {
        return [this](const Setting &setting, int value) {
            applied << QStringLiteral("%1=%2").arg(QLatin1String(setting.storedName)).arg(value);
            if (afterEach)
                afterEach();
        };
    }
};

class StoredSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Korvel/vostraline.reg")); }

    void writeStore(const QByteArray &valueLines) const
    {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
                   + valueLines);
    }

    static QByteArray dword(const char *name, quint32 value)
    {
        return QStringLiteral("\"%1\"=dword:%2\n")
            .arg(QLatin1String(name))
            .arg(value, 8, 16, QLatin1Char('0'))
            .toLatin1();
    }

    QList<qint32> stored() const
    {
        Registry registry(path());
        if (!registry.openKeyReadOnly(StoredSettings::keyPath))
            return {};
        QList<qint32> values;
        for (const char *name : {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"})
            values << registry.readInteger(QLatin1String(name));
        return values;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(StoredSettingsTest, LoadAppliesTheSixValuesInTheStoredOrder)
{
    writeStore(dword("zahlAnfang", 0) + dword("Anzahl", 65537) + dword("Laenge", 12) + dword("zahlen", 0xffffffff)
               + dword("GrosserAnfang", 0) + dword("Sonderzeichen", 5));
    RecordingTarget target;
    EXPECT_TRUE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(
        target.applied,
        (QStringList{"Laenge=12", "zahlen=-1", "Anzahl=1", "Sonderzeichen=1", "GrosserAnfang=0", "zahlAnfang=0"}));
}

TEST_F(StoredSettingsTest, EachValueIsAppliedBeforeTheNextIsRead)
{
    writeStore(dword("Laenge", 12) + dword("zahlen", 2) + dword("Anzahl", 1) + dword("Sonderzeichen", 0)
               + dword("GrosserAnfang", 0) + dword("zahlAnfang", 0));
    RecordingTarget target;
    // Another instance saves while the length is being applied: the digits come from its save.
    target.afterEach = [&] {
        if (target.applied.size() == 1) {
            Registry other(path());
            ASSERT_EQ(other.openKey(StoredSettings::keyPath, false), Registry::OpenResult::Opened);
            other.writeInteger(QStringLiteral("zahlen"), 4);
        }
    };
    ASSERT_TRUE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(target.applied.at(1), QStringLiteral("zahlen=4"));
}

TEST_F(StoredSettingsTest, AFailedReadLeavesTheValuesBeforeItApplied)
{
    const char *const names[] = {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};
    const quint32 values[] = {12, 2, 7, 1, 1, 1};
    const QStringList all{"Laenge=12", "zahlen=2", "Anzahl=7", "Sonderzeichen=1", "GrosserAnfang=1", "zahlAnfang=1"};
    for (int faulty = 0; faulty < 6; ++faulty) {
        // The faulty value as a short text: of the wrong type.
        QByteArray lines;
        for (int i = 0; i < 6; ++i)
            lines += i == faulty ? QByteArray("\"") + names[i] + "\"=\"x\"\n" : dword(names[i], values[i]);
        writeStore(lines);
        RecordingTarget target;
        try {
            StoredSettings::load(target.apply(), path());
            ADD_FAILURE() << names[faulty] << ": no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Ungültiger Datentyp für '%1'").arg(QLatin1String(names[faulty])));
        }
        EXPECT_EQ(target.applied, all.mid(0, faulty)) << names[faulty];
    }
}

TEST_F(StoredSettingsTest, NoKeyLoadsNothingAndCreatesNothing)
{
    RecordingTarget target;
    EXPECT_FALSE(StoredSettings::load(target.apply(), path()));
    EXPECT_EQ(StoredSettings::loadReadOnly(target.apply(), path()), MissingKeyReason::Absent);
    EXPECT_TRUE(target.applied.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path()).path()));
}

TEST_F(StoredSettingsTest, ReadOnlyLoadTellsWhyItReadNothing)
{
    RecordingTarget target;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).path()));
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Laenge=12\n"); // not a registry export
    }
    EXPECT_EQ(StoredSettings::loadReadOnly(target.apply(), path()), MissingKeyReason::Damaged);
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path())); // a folder in the file's place
    EXPECT_EQ(StoredSettings::loadReadOnly(target.apply(), path()), MissingKeyReason::Unreadable);
    EXPECT_TRUE(target.applied.isEmpty());
}

TEST_F(StoredSettingsTest, SaveWritesAllSixAndCreatesTheKey)
{
    StoredSettings::save({.recipe = {.length = 14, .digits = 3, .special = true, .digitsFirst = true}, .count = 1000},
                         path());
    EXPECT_EQ(stored(), (QList<qint32>{14, 3, 1000, 1, 0, 1}));
    // A negative position is widened with its sign, and a load brings it back.
    StoredSettings::save({.recipe = {.length = -3, .capital = true}}, path());
    EXPECT_EQ(stored(), (QList<qint32>{-3, 0, 1, 0, 1, 0}));
}

TEST_F(StoredSettingsTest, WhatASaveWroteLoadsAsItWas)
{
    const PasswordSettings saved{.recipe = {.length = 17, .digits = 4, .special = true, .capital = true},
                                 .count = 2999};
    StoredSettings::save(saved, path());
    PasswordSettings loaded;
    const auto into = [&loaded](const Setting &setting, int value) { setting.set(loaded, value); };
    ASSERT_EQ(StoredSettings::loadReadOnly(into, path()), std::nullopt);
    EXPECT_EQ(loaded, saved);
}

TEST_F(StoredSettingsTest, SaveLeavesOtherValuesInTheKeyAlone)
{
    writeStore(dword("Laenge", 5) + "\"Fremd\"=\"bleibt\"\n");
    StoredSettings::save({}, path());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"Fremd\"=\"bleibt\""));
    EXPECT_EQ(stored(), (QList<qint32>{8, 0, 1, 0, 0, 0}));
}

// The store of the user whose XDG_CONFIG_HOME (or HOME) names the folder.
class StorePlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = qgetenv("XDG_CONFIG_HOME");
        m_had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QByteArray base() const { return QFile::encodeName(m_dir.path()); }

    // The entries of the temporary folder as the kernel names them.
    QList<QByteArray> entries() const
    {
        QList<QByteArray> names;
        DIR *dir = ::opendir(base().constData());
        while (dirent *entry = dir ? ::readdir(dir) : nullptr) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        if (dir)
            ::closedir(dir);
        return names;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had = false;
};

TEST_F(StorePlaceTest, StoreIsAtTheUtf8BytesOfTheFolder)
{
    const QByteArray folder = base() + "/cfg\xc3\xa4";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    qputenv("XDG_CONFIG_HOME", folder);
    StoredSettings::save({.recipe = {.length = 13}});
    QFile file(QFile::decodeName(folder + "/Korvel/vostraline.reg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(
        QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("\"Laenge\"=dword:0000000d")))));
}

// A folder whose name is no UTF-8 cannot be named by a QString: the load finds
// nothing, and the save fails at its first value rather than write beside it.
TEST_F(StorePlaceTest, FolderNamedInLatin1FailsTheSaveAndWritesNowhere)
{
    const QByteArray folder = base() + "/cfg\xe4";
    ASSERT_EQ(::mkdir((folder).constData(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/Korvel").constData(), 0700), 0);
    const QByteArray store =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
        "\"Laenge\"=dword:0000000c\n";
    const int fd = ::open((folder + "/Korvel/vostraline.reg").constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, store.constData(), size_t(store.size())), store.size());
    ::close(fd);
    qputenv("XDG_CONFIG_HOME", folder);

    RecordingTarget target;
    EXPECT_FALSE(StoredSettings::load(target.apply()));
    EXPECT_TRUE(target.applied.isEmpty());
    try {
        StoredSettings::save({});
        ADD_FAILURE() << "the save did not fail";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Fehler beim Setzen der Daten f\xc3\xbcr 'Laenge'");
    }
    EXPECT_EQ(entries(), QList<QByteArray>{"cfg\xe4"});
}

} // namespace
