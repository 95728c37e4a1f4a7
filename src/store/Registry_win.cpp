#include "store/Registry.h"

#include "store/RegistryError.h"
#include "store/RegistryRoot.h"
#include "store/win/UserMutex.h"
#include "store/win/WideText.h"

#include <windows.h>

#include <vector>

namespace {

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The size of the data as the ANSI registry functions hand it over, by which a
// read judges whether the value fits: a text one byte a character in the
// system's code page, with its terminating byte.
DWORD measuredSize(DWORD type, const std::vector<BYTE> &data)
{
    if (!isText(type))
        return DWORD(data.size());
    const int units = int(data.size() / sizeof(wchar_t));
    if (units == 0)
        return 0;
    const int bytes =
        ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(data.data()), units, nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? DWORD(bytes) : DWORD(data.size());
}

} // namespace

class Registry::Private
{
public:
    explicit Private(std::string_view place) : root(place) {}

    // The key path below the root: from the root with a leading backslash,
    // otherwise below the open key.
    std::string resolve(std::string_view path) const
    {
        const std::string base = (path.starts_with('\\') || !key) ? std::string() : name;
        // The path with its separators made single, as below the root itself.
        const std::string tail = RegistryRoot(RegistryRoot::currentUser()).below(path);
        return base.empty() ? tail : tail.empty() ? base : base + '\\' + tail;
    }

    RegistryRoot root;
    // Held from an open that may create the key until the key is closed, so the
    // values that one save writes are never mixed with another instance's.
    UserMutex transaction;
    bool lockFailed = false;
    HKEY key = nullptr;
    std::string name;
    bool writable = false;
};

Registry::Registry() : Registry(defaultStorePath()) {}

// By value as in the file half, which keeps the path.
// cppcheck-suppress passedByValue
Registry::Registry(std::string storePath) : d(std::make_unique<Private>(storePath)) {}

Registry::~Registry()
{
    closeKey();
}

std::string Registry::defaultStorePath()
{
    return std::string(RegistryRoot::currentUser());
}

Registry::OpenResult Registry::openKey(std::string_view path, bool canCreate)
{
    const std::string name = d->resolve(path);
    closeKey();
    if (!d->root.isValid())
        return OpenResult::Unavailable;
    // A mutex that stays taken (another instance saving) lets an existing key
    // open, but every write of it fail; a missing one is not made then.
    if (canCreate)
        d->lockFailed = !d->transaction.lock(UserMutex::TimeoutMs);
    HKEY key = nullptr;
    const std::wstring full = widened(d->root.below(name));
    const LONG result = canCreate && !d->lockFailed
        ? ::RegCreateKeyExW(HKEY_CURRENT_USER, full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr)
        : ::RegOpenKeyExW(HKEY_CURRENT_USER, full.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    if (result != ERROR_SUCCESS) {
        closeKey();
        if (result == ERROR_FILE_NOT_FOUND && !canCreate)
            return OpenResult::Absent;
        // Only a key the user may not open or create is passed over; a key the
        // save could not make for another reason (the mutex kept it from
        // trying, a full registry hive) is a fault that may pass.
        if (result == ERROR_ACCESS_DENIED) {
            HKEY readable = nullptr;
            if (::RegOpenKeyExW(HKEY_CURRENT_USER, full.c_str(), 0, KEY_READ, &readable) != ERROR_SUCCESS)
                return OpenResult::Unavailable;
            ::RegCloseKey(readable);
            return OpenResult::ReadOnly;
        }
        return result == ERROR_CHILD_MUST_BE_VOLATILE ? OpenResult::Unavailable : OpenResult::Failed;
    }
    d->key = key;
    d->name = name;
    d->writable = true;
    return OpenResult::Opened;
}

bool Registry::openKeyReadOnly(std::string_view path)
{
    const std::string name = d->resolve(path);
    closeKey();
    if (!d->root.isValid())
        return false;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, widened(d->root.below(name)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    d->key = key;
    d->name = name;
    d->writable = false;
    return true;
}

void Registry::closeKey()
{
    if (d->key)
        ::RegCloseKey(d->key);
    d->key = nullptr;
    d->name.clear();
    d->writable = false;
    d->transaction.unlock();
    d->lockFailed = false;
}

std::int32_t Registry::readInteger(std::string_view name)
{
    if (!d->key)
        failGet(name);
    const std::wstring wideName = widened(name);
    // The size first, then the data; another writer may change it in between.
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 8 && result == ERROR_MORE_DATA; ++attempt) {
        DWORD size = 0;
        result = ::RegQueryValueExW(d->key, wideName.c_str(), nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS)
            break;
        data.resize(size);
        result = ::RegQueryValueExW(d->key, wideName.c_str(), nullptr, &type, data.data(), &size);
        data.resize(size);
    }
    if (result != ERROR_SUCCESS || measuredSize(type, data) > 4)
        failGet(name);
    if (type != REG_DWORD)
        failType(name);
    // Fewer than four bytes: the missing high bytes are zero.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        value |= std::uint32_t(data[i]) << (8 * i);
    return std::int32_t(value);
}

bool Registry::readBool(std::string_view name)
{
    return readInteger(name) != 0;
}

void Registry::writeInteger(std::string_view name, std::int32_t value)
{
    if (!d->key || !d->writable || d->lockFailed)
        failSet(name);
    const DWORD data = DWORD(std::uint32_t(value));
    if (::RegSetValueExW(d->key, widened(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data),
                         sizeof data)
        != ERROR_SUCCESS)
        failSet(name);
}

void Registry::writeBool(std::string_view name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

// Each write above has reached the registry or failed when it returned: the
// registry takes no batch of values, so there is nothing left to store.
void Registry::beginBatch() {}

void Registry::commitBatch() {}
