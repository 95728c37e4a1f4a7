#pragma once

#include "FileBytes.h"
#include "OrdinaryUser.h"
#include "TemporaryFolder.h"
#include "store/file/RegistryDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <unistd.h>

// UTF-8 text in another encoding ("UTF-16LE", "WINDOWS-1252"), or back into
// UTF-8: the tests' own conversion, through iconv.
inline std::string converted(std::string_view text, const char *to, const char *from = "UTF-8")
{
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == iconv_t(-1))
        return {};
    std::string out(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *at = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = ::iconv(converter, &in, &inLeft, &at, &outLeft);
    ::iconv_close(converter);
    if (result == std::size_t(-1))
        ADD_FAILURE() << "cannot convert to " << to;
    out.resize(out.size() - outLeft);
    return out;
}

inline std::string utf16(std::string_view text)
{
    return converted(text, "UTF-16LE");
}

// Every occurrence of `what` in `text` replaced.
inline std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

inline bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// A store file in a fresh directory, with helpers to set and inspect its bytes.
class RegistryTestStore : public ::testing::Test
{
protected:
    static constexpr const char *KeyPath = "\\Software\\Korvel\\vostraline";
    static constexpr const char *KeyName = "HKEY_CURRENT_USER\\Software\\Korvel\\vostraline";

    static inline const std::string StoreName = "vostraline.reg";

    std::string dir() const { return m_dir.path() + "/Korvel"; }
    std::string path() const { return dir() + '/' + StoreName; }

    // The store file, or another file beside it.
    void writeFile(const std::string &bytes, const std::string &name = StoreName) const
    {
        ASSERT_TRUE(writeBytes(dir() + '/' + name, bytes));
    }

    std::string fileBytes() const { return readBytes(path()); }

    RegistryDocument document() const
    {
        RegistryDocument doc = RegistryDocument::read(fileBytes());
        EXPECT_TRUE(doc.hasHeader()) << fileBytes();
        return doc;
    }

    // The files that writing left in the store's directory, lock file aside, by byte.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(dir(), error)) {
            const std::string name = entry.path().filename().string();
            if (name != "vostraline.reg.lock")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs a case about permissions as an ordinary user, also when the tests run as root.
    void asOrdinaryUser(const std::function<void()> &checks) const
    {
        EXPECT_TRUE(OrdinaryUser::run(m_dir.path(), [&] {
            checks();
            return !::testing::Test::HasFailure();
        })) << "the checks made as an ordinary user failed";
    }

private:
    TemporaryFolder m_dir;
};

// The usual file: the program's key with one value, in UTF-8 as one writes it by hand.
inline std::string storeFile(const std::string &valueLines)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
        + valueLines + "\n";
}

// A file of UTF-8 text with LF line ends as the registry editor exports it:
// UTF-16LE with a byte-order mark, CR LF.
inline std::string asExported(const std::string &text)
{
    return "\xff\xfe" + utf16(replaced(text, "\n", "\r\n"));
}

// A lock file held as another instance holds it: made and flock()ed; let go
// and removed at the end.
class HeldLock
{
public:
    explicit HeldLock(std::string path) : m_path(std::move(path))
    {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            release();
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool isHeld() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// An environment variable set or unset for as long as this lives.
class EnvironmentVariable
{
public:
    explicit EnvironmentVariable(std::string name) : m_name(std::move(name))
    {
        if (const char *value = std::getenv(m_name.c_str()))
            m_old = value;
    }
    ~EnvironmentVariable()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

    void set(const std::optional<std::string> &value) const
    {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
