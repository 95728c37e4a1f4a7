// The Windows registry backend against the real registry (Wine's, in the
// tests), below a key of each test's own that stands in for HKEY_CURRENT_USER.
#include "store/MissingKeyReason.h"
#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/win/UserMutex.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString KeyPath = u"\\Software\\Korvel\\vostraline"_s;
const std::string Get = "Fehler beim Holen der Daten f\xc3\xbcr '";
const std::string Type = "Ung\xc3\xbcltiger Datentyp f\xc3\xbcr '";
const std::string Set = "Fehler beim Setzen der Daten f\xc3\xbcr '";

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

std::vector<BYTE> text(const wchar_t *s)
{
    const BYTE *bytes = reinterpret_cast<const BYTE *>(s);
    return {bytes, bytes + (wcslen(s) + 1) * sizeof(wchar_t)};
}

template <typename Call>
std::optional<std::string> failure(Call call)
{
    try {
        call();
        return std::nullopt;
    } catch (const RegistryError &e) {
        return std::string(e.what());
    }
}

// The helper programs are built into the folder of the test's own.
QString besideThisProgram(const QString &name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const QString self = QString::fromWCharArray(path, int(length));
    return self.left(self.lastIndexOf(u'\\') + 1) + name;
}

} // namespace

class RegistryWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = u"Software\\Passwortgenerator-Tests\\%1-%2"_s.arg(::GetCurrentProcessId()).arg(::GetTickCount64());
        m_key = m_base + u"\\Software\\Korvel\\vostraline"_s;
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_base)); }

    QString place() const { return u"HKEY_CURRENT_USER\\"_s + m_base; }

    bool keyExists() const
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(m_key), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    void setRaw(const QString &name, DWORD type, const std::vector<BYTE> &data) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_key), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key, wide(name), 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    // The type and bytes of a value as the registry holds it.
    std::optional<std::pair<DWORD, std::vector<BYTE>>> raw(const QString &name) const
    {
        std::vector<BYTE> data(64);
        DWORD type = 0;
        DWORD size = DWORD(data.size());
        if (::RegGetValueW(HKEY_CURRENT_USER, wide(m_key), wide(name), RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(),
                           &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(size);
        return std::make_pair(type, data);
    }

    QString m_base;
    QString m_key;
};

TEST_F(RegistryWin32Test, AnOpenWithoutCreatingLeavesAMissingKeyMissing)
{
    Registry registry(place());
    EXPECT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Unavailable);
    EXPECT_FALSE(registry.openKeyReadOnly(KeyPath));
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(diagnoseMissingKey(place(), KeyPath), MissingKeyReason::Absent);
    EXPECT_EQ(failure([&] { registry.readInteger(u"Laenge"_s); }), Get + "Laenge'");
    EXPECT_EQ(failure([&] { registry.writeInteger(u"Laenge"_s, 8); }), Set + "Laenge'");
}

TEST_F(RegistryWin32Test, TheSaveCreatesTheKeyAndWritesFourByteDwords)
{
    {
        Registry registry(place());
        ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
        registry.writeInteger(u"Laenge"_s, 20);
        registry.writeInteger(u"Anzahl"_s, -2);
        registry.writeBool(u"Sonderzeichen"_s, true);
        registry.writeBool(u"zahlAnfang"_s, false);
    }
    ASSERT_TRUE(keyExists());
    const std::vector<std::pair<QString, std::vector<BYTE>>> expected{
        {u"Laenge"_s, {20, 0, 0, 0}},
        {u"Anzahl"_s, {0xfe, 0xff, 0xff, 0xff}},
        {u"Sonderzeichen"_s, {1, 0, 0, 0}},
        {u"zahlAnfang"_s, {0, 0, 0, 0}},
    };
    for (const auto &[name, bytes] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto value = raw(name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->first, DWORD(REG_DWORD));
        EXPECT_EQ(value->second, bytes);
    }
    Registry again(place());
    ASSERT_EQ(again.openKey(KeyPath, false), Registry::OpenResult::Opened);
    EXPECT_EQ(again.readInteger(u"Anzahl"_s), -2);
    EXPECT_TRUE(again.readBool(u"Sonderzeichen"_s));
}

TEST_F(RegistryWin32Test, AWriteReplacesAValueOfAnotherType)
{
    setRaw(u"zahlen"_s, REG_SZ, text(L"drei"));
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"zahlen"_s, 3);
    EXPECT_EQ(registry.readInteger(u"zahlen"_s), 3);
    EXPECT_EQ(raw(u"zahlen"_s)->first, DWORD(REG_DWORD));
}

struct ReadCase
{
    const char *what;
    DWORD type;
    std::vector<BYTE> data;
    std::string failure; // the message's start, empty when the read gives `value`
    qint32 value = 0;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.what;
}

class RegistryWin32ReadTest : public RegistryWin32Test, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(RegistryWin32ReadTest, ReadsValuesAsTheyStand)
{
    const ReadCase &c = GetParam();
    setRaw(u"Anderer"_s, REG_DWORD, {1, 0, 0, 0});
    if (c.type != REG_NONE || !c.data.empty())
        setRaw(u"zahlen"_s, c.type, c.data);
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    qint32 value = -12345;
    const auto failed = failure([&] { value = registry.readInteger(u"zahlen"_s); });
    if (c.failure.empty()) {
        EXPECT_EQ(failed, std::nullopt);
        EXPECT_EQ(value, c.value);
    } else {
        EXPECT_EQ(failed, c.failure + "zahlen'");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryWin32ReadTest,
                         ::testing::Values(ReadCase{"dword", REG_DWORD, {42, 0, 0, 0}, "", 42},
                                           ReadCase{"dword_all_bits", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, "", -1},
                                           ReadCase{"dword_of_two_bytes", REG_DWORD, {1, 2}, "", 0x201},
                                           ReadCase{"dword_of_eight_bytes", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, Get},
                                           ReadCase{"missing", REG_NONE, {}, Get},
                                           ReadCase{"qword", REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}, Get},
                                           ReadCase{"text_of_one_character", REG_SZ, text(L"5"), Type},
                                           ReadCase{"text_of_three_characters", REG_SZ, text(L"abc"), Type},
                                           ReadCase{"text_of_four_characters", REG_SZ, text(L"abcd"), Get},
                                           ReadCase{"text_of_five_characters", REG_SZ, text(L"zwölf"), Get},
                                           ReadCase{"binary_of_four_bytes", REG_BINARY, {1, 0, 0, 0}, Type},
                                           ReadCase{"binary_of_five_bytes", REG_BINARY, {1, 0, 0, 0, 0}, Get},
                                           ReadCase{"big_endian_dword", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, Type},
                                           ReadCase{"none_of_one_byte", REG_NONE, {0}, Type}),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_F(RegistryWin32Test, PathsWithoutABackslashLieBelowTheOpenKey)
{
    Registry registry(place());
    ASSERT_EQ(registry.openKey(u"\\Software\\Korvel"_s, true), Registry::OpenResult::Opened);
    ASSERT_EQ(registry.openKey(u"vostraline"_s, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"Laenge"_s, 9);
    EXPECT_EQ(raw(u"Laenge"_s)->second, (std::vector<BYTE>{9, 0, 0, 0}));
    // From the root again, not below the open key.
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger(u"Laenge"_s), 9);
}

TEST_F(RegistryWin32Test, AKeyOpenedForReadingIsNeverWritten)
{
    setRaw(u"Laenge"_s, REG_DWORD, {7, 0, 0, 0});
    Registry registry(place());
    ASSERT_TRUE(registry.openKeyReadOnly(KeyPath));
    EXPECT_EQ(registry.readInteger(u"Laenge"_s), 7);
    EXPECT_EQ(failure([&] { registry.writeInteger(u"Laenge"_s, 8); }), Set + "Laenge'");
    EXPECT_EQ(raw(u"Laenge"_s)->second, (std::vector<BYTE>{7, 0, 0, 0}));
    registry.closeKey();
    EXPECT_EQ(failure([&] { registry.readInteger(u"Laenge"_s); }), Get + "Laenge'");
}

TEST_F(RegistryWin32Test, AWriteToAKeyDeletedMeanwhileFails)
{
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"Laenge"_s, 8);
    ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, wide(m_key)), ERROR_SUCCESS);
    EXPECT_EQ(failure([&] { registry.writeInteger(u"zahlen"_s, 0); }), Set + "zahlen'");
}

TEST_F(RegistryWin32Test, AKeyThatCannotBeCreatedIsPassedOver)
{
    // Below a volatile key only volatile keys may be made; the store's are not.
    HKEY parent = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_base + u"\\Software"_s), 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_WRITE, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(parent);
    Registry registry(place());
    EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Unavailable);
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(failure([&] { registry.writeInteger(u"Laenge"_s, 8); }), Set + "Laenge'");
}

TEST_F(RegistryWin32Test, NoPlaceOutsideTheCurrentUser)
{
    Registry registry(u"HKEY_LOCAL_MACHINE\\Software"_s);
    EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Unavailable);
    EXPECT_FALSE(registry.openKeyReadOnly(KeyPath));
}

// Another instance in the middle of its save: this one's key opens, and every
// write of it fails rather than mixing its values with the other's.
TEST_F(RegistryWin32Test, ASaveWaitsForAnotherInstancesSaveAndFailsWhenItDoesNotEnd)
{
    QProcess holder;
    holder.setProgram(besideThisProgram(u"MutexHolder.exe"_s));
    holder.start();
    ASSERT_TRUE(holder.waitForStarted(30000));
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));

    {
        Registry registry(place());
        EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Failed)
            << "a missing key is not made meanwhile";
        EXPECT_FALSE(keyExists());
    }
    setRaw(u"Anderer"_s, REG_DWORD, {1, 0, 0, 0});
    {
        Registry registry(place());
        ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
        EXPECT_EQ(failure([&] { registry.writeInteger(u"Laenge"_s, 8); }), Set + "Laenge'");
    }
    EXPECT_FALSE(raw(u"Laenge"_s));

    holder.closeWriteChannel(); // it lets go and ends
    ASSERT_TRUE(holder.waitForFinished(30000));
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger(u"Laenge"_s, 8);
    EXPECT_EQ(raw(u"Laenge"_s)->second, (std::vector<BYTE>{8, 0, 0, 0}));
}

TEST(UserMutexTest, NamedAfterTheUser)
{
    const QString name = UserMutex::defaultName();
    EXPECT_TRUE(name.startsWith(u"Global\\Korvel.vostraline.S-1-"_s)) << name.toStdString();
}
