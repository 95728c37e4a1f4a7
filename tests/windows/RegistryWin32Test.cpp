// The Windows registry backend against the real registry (Wine's, in the
// tests), below a key of each test's own that stands in for HKEY_CURRENT_USER.
#include "store/Registry.h"
#include "store/RegistryError.h"
#include "store/win/UserMutex.h"

#include "store/win/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string KeyPath = "\\Software\\Korvel\\vostraline";
const std::string Get = "Fehler beim Holen der Daten f\xc3\xbcr '";
const std::string Type = "Ung\xc3\xbcltiger Datentyp f\xc3\xbcr '";
const std::string Set = "Fehler beim Setzen der Daten f\xc3\xbcr '";

std::wstring wide(const std::string &text)
{
    return widened(text);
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
std::wstring besideThisProgram(const std::wstring &name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path, length);
    return self.substr(0, self.rfind(L'\\') + 1) + name;
}

// Another program with its standard input and output as pipes of this one.
class Holder
{
public:
    explicit Holder(const std::wstring &program)
    {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inputRead = nullptr, outputWrite = nullptr;
        if (!::CreatePipe(&inputRead, &m_input, &inherited, 0) || !::CreatePipe(&m_output, &outputWrite, &inherited, 0))
            return;
        ::SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::wstring commandLine = L"\"" + program + L"\"";
        m_started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                     &startup, &m_process);
        ::CloseHandle(inputRead);
        ::CloseHandle(outputWrite);
    }
    ~Holder()
    {
        closeInput();
        if (m_started) {
            if (::WaitForSingleObject(m_process.hProcess, 30000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process.hProcess, 1);
            ::CloseHandle(m_process.hProcess);
            ::CloseHandle(m_process.hThread);
        }
        ::CloseHandle(m_output);
    }

    bool started() const { return m_started; }
    // The first line it prints, waiting for it.
    std::string readLine()
    {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (::ReadFile(m_output, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r')
                line += c;
        }
        return line;
    }
    void closeInput()
    {
        if (m_input)
            ::CloseHandle(m_input);
        m_input = nullptr;
    }
    bool waitForEnd() { return ::WaitForSingleObject(m_process.hProcess, 30000) == WAIT_OBJECT_0; }

private:
    bool m_started = false;
    PROCESS_INFORMATION m_process{};
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
};

} // namespace

class RegistryWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = "Software\\Passwortgenerator-Tests\\" + std::to_string(::GetCurrentProcessId()) + '-'
            + std::to_string(::GetTickCount64());
        m_key = m_base + "\\Software\\Korvel\\vostraline";
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_base).c_str()); }

    std::string place() const { return "HKEY_CURRENT_USER\\" + m_base; }

    bool keyExists() const
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(m_key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    void setRaw(const std::string &name, DWORD type, const std::vector<BYTE> &data) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key, wide(name).c_str(), 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    // The type and bytes of a value as the registry holds it.
    std::optional<std::pair<DWORD, std::vector<BYTE>>> raw(const std::string &name) const
    {
        std::vector<BYTE> data(64);
        DWORD type = 0;
        DWORD size = DWORD(data.size());
        if (::RegGetValueW(HKEY_CURRENT_USER, wide(m_key).c_str(), wide(name).c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                           data.data(), &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(size);
        return std::make_pair(type, data);
    }

    std::string m_base;
    std::string m_key;
};

TEST_F(RegistryWin32Test, AnOpenWithoutCreatingLeavesAMissingKeyMissing)
{
    Registry registry(place());
    EXPECT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Absent);
    EXPECT_FALSE(registry.openKeyReadOnly(KeyPath));
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(failure([&] { registry.readInteger("Laenge"); }), Get + "Laenge'");
    EXPECT_EQ(failure([&] { registry.writeInteger("Laenge", 8); }), Set + "Laenge'");
}

TEST_F(RegistryWin32Test, TheSaveCreatesTheKeyAndWritesFourByteDwords)
{
    {
        Registry registry(place());
        ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
        registry.writeInteger("Laenge", 20);
        registry.writeInteger("Anzahl", -2);
        registry.writeBool("Sonderzeichen", true);
        registry.writeBool("zahlAnfang", false);
    }
    ASSERT_TRUE(keyExists());
    const std::vector<std::pair<std::string, std::vector<BYTE>>> expected{
        {"Laenge", {20, 0, 0, 0}},
        {"Anzahl", {0xfe, 0xff, 0xff, 0xff}},
        {"Sonderzeichen", {1, 0, 0, 0}},
        {"zahlAnfang", {0, 0, 0, 0}},
    };
    for (const auto &[name, bytes] : expected) {
        SCOPED_TRACE(name);
        const auto value = raw(name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->first, DWORD(REG_DWORD));
        EXPECT_EQ(value->second, bytes);
    }
    Registry again(place());
    ASSERT_EQ(again.openKey(KeyPath, false), Registry::OpenResult::Opened);
    EXPECT_EQ(again.readInteger("Anzahl"), -2);
    EXPECT_TRUE(again.readBool("Sonderzeichen"));
}

TEST_F(RegistryWin32Test, AWriteReplacesAValueOfAnotherType)
{
    setRaw("zahlen", REG_SZ, text(L"drei"));
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger("zahlen", 3);
    EXPECT_EQ(registry.readInteger("zahlen"), 3);
    EXPECT_EQ(raw("zahlen")->first, DWORD(REG_DWORD));
}

struct ReadCase
{
    const char *what;
    DWORD type;
    std::vector<BYTE> data;
    std::string failure; // the message's start, empty when the read gives `value`
    std::int32_t value = 0;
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
    setRaw("Anderer", REG_DWORD, {1, 0, 0, 0});
    if (c.type != REG_NONE || !c.data.empty())
        setRaw("zahlen", c.type, c.data);
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    std::int32_t value = -12345;
    const auto failed = failure([&] { value = registry.readInteger("zahlen"); });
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
    ASSERT_EQ(registry.openKey("\\Software\\Korvel", true), Registry::OpenResult::Opened);
    ASSERT_EQ(registry.openKey("vostraline", true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 9);
    EXPECT_EQ(raw("Laenge")->second, (std::vector<BYTE>{9, 0, 0, 0}));
    // From the root again, not below the open key.
    ASSERT_EQ(registry.openKey(KeyPath, false), Registry::OpenResult::Opened);
    EXPECT_EQ(registry.readInteger("Laenge"), 9);
}

TEST_F(RegistryWin32Test, AKeyOpenedForReadingIsNeverWritten)
{
    setRaw("Laenge", REG_DWORD, {7, 0, 0, 0});
    Registry registry(place());
    ASSERT_TRUE(registry.openKeyReadOnly(KeyPath));
    EXPECT_EQ(registry.readInteger("Laenge"), 7);
    EXPECT_EQ(failure([&] { registry.writeInteger("Laenge", 8); }), Set + "Laenge'");
    EXPECT_EQ(raw("Laenge")->second, (std::vector<BYTE>{7, 0, 0, 0}));
    registry.closeKey();
    EXPECT_EQ(failure([&] { registry.readInteger("Laenge"); }), Get + "Laenge'");
}

TEST_F(RegistryWin32Test, AWriteToAKeyDeletedMeanwhileFails)
{
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 8);
    ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, wide(m_key).c_str()), ERROR_SUCCESS);
    EXPECT_EQ(failure([&] { registry.writeInteger("zahlen", 0); }), Set + "zahlen'");
}

TEST_F(RegistryWin32Test, AKeyThatCannotBeCreatedIsPassedOver)
{
    // Below a volatile key only volatile keys may be made; the store's are not.
    HKEY parent = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_base + "\\Software").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_WRITE, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(parent);
    Registry registry(place());
    EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Unavailable);
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(failure([&] { registry.writeInteger("Laenge", 8); }), Set + "Laenge'");
}

TEST_F(RegistryWin32Test, NoPlaceOutsideTheCurrentUser)
{
    Registry registry("HKEY_LOCAL_MACHINE\\Software");
    EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Unavailable);
    EXPECT_FALSE(registry.openKeyReadOnly(KeyPath));
}

// Another instance in the middle of its save: this one's key opens, and every
// write of it fails rather than mixing its values with the other's.
TEST_F(RegistryWin32Test, ASaveWaitsForAnotherInstancesSaveAndFailsWhenItDoesNotEnd)
{
    Holder holder(besideThisProgram(L"MutexHolder.exe"));
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.readLine(), "held");

    {
        Registry registry(place());
        EXPECT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Failed)
            << "a missing key is not made meanwhile";
        EXPECT_FALSE(keyExists());
    }
    setRaw("Anderer", REG_DWORD, {1, 0, 0, 0});
    {
        Registry registry(place());
        ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
        EXPECT_EQ(failure([&] { registry.writeInteger("Laenge", 8); }), Set + "Laenge'");
    }
    EXPECT_FALSE(raw("Laenge"));

    holder.closeInput(); // it lets go and ends
    ASSERT_TRUE(holder.waitForEnd());
    Registry registry(place());
    ASSERT_EQ(registry.openKey(KeyPath, true), Registry::OpenResult::Opened);
    registry.writeInteger("Laenge", 8);
    EXPECT_EQ(raw("Laenge")->second, (std::vector<BYTE>{8, 0, 0, 0}));
}

TEST(UserMutexTest, NamedAfterTheUser)
{
    const std::wstring name = UserMutex::defaultName();
    EXPECT_TRUE(name.starts_with(L"Global\\Korvel.vostraline.S-1-")) << narrowed(name);
}
