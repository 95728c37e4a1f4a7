#include "store/Registry.h"

#include "store/RegistryError.h"
#include "store/RegistryRoot.h"
#include "store/win/UserMutex.h"

#include <QStringList>

#include <windows.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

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
    explicit Private(const QString &place) : root(place) {}

    // The key path below the root: from the root with a leading backslash,
    // otherwise below the open key.
    QString resolve(const QString &path) const
    {
        const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
        const QString base = (path.startsWith(u'\\') || !key) ? QString() : name;
        QStringList all;
        if (!base.isEmpty())
            all << base;
        all += parts;
        return all.join(u'\\');
    }

    RegistryRoot root;
    // Held from an open that may create the key until the key is closed, so the
    // values that one save writes are never mixed with another instance's.
    UserMutex transaction;
    bool lockFailed = false;
    HKEY key = nullptr;
    QString name;
    bool writable = false;
};

Registry::Registry() : Registry(defaultStorePath()) {}

Registry::Registry(const QString &storePath) : d(std::make_unique<Private>(storePath)) {}

Registry::~Registry()
{
    closeKey();
}

QString Registry::defaultStorePath()
{
    return RegistryRoot::currentUser();
}

Registry::OpenResult Registry::openKey(const QString &path, bool canCreate)
{
    const QString name = d->resolve(path);
    closeKey();
    if (!d->root.isValid())
        return OpenResult::Unavailable;
    // A mutex that stays taken (another instance saving) lets an existing key
    // open, but every write of it fail; a missing one is not made then.
    if (canCreate)
        d->lockFailed = !d->transaction.lock(UserMutex::TimeoutMs);
    HKEY key = nullptr;
    const QString full = d->root.below(name);
    const LONG result = canCreate && !d->lockFailed
        ? ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(full), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr)
        : ::RegOpenKeyExW(HKEY_CURRENT_USER, wide(full), 0, KEY_READ | KEY_WRITE, &key);
    if (result != ERROR_SUCCESS) {
        closeKey();
        // Only a key the user may not open or create is passed over; a key the
        // save could not make for another reason (the mutex kept it from
        // trying, a full registry hive) is a fault that may pass.
        if (result == ERROR_ACCESS_DENIED || result == ERROR_CHILD_MUST_BE_VOLATILE || !canCreate)
            return OpenResult::Unavailable;
        return OpenResult::Failed;
    }
    d->key = key;
    d->name = name;
    d->writable = true;
    return OpenResult::Opened;
}

bool Registry::openKeyReadOnly(const QString &path)
{
    const QString name = d->resolve(path);
    closeKey();
    if (!d->root.isValid())
        return false;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(d->root.below(name)), 0, KEY_READ, &key) != ERROR_SUCCESS)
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

qint32 Registry::readInteger(const QString &name)
{
    if (!d->key)
        failGet(name);
    // The size first, then the data; another writer may change it in between.
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    LONG result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 8 && result == ERROR_MORE_DATA; ++attempt) {
        DWORD size = 0;
        result = ::RegQueryValueExW(d->key, wide(name), nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS)
            break;
        data.resize(size);
        result = ::RegQueryValueExW(d->key, wide(name), nullptr, &type, data.data(), &size);
        data.resize(size);
    }
    if (result != ERROR_SUCCESS || measuredSize(type, data) > 4)
        failGet(name);
    if (type != REG_DWORD)
        failType(name);
    // Fewer than four bytes: the missing high bytes are zero.
    quint32 value = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        value |= quint32(data[i]) << (8 * i);
    return qint32(value);
}

bool Registry::readBool(const QString &name)
{
    return readInteger(name) != 0;
}

void Registry::writeInteger(const QString &name, qint32 value)
{
    if (!d->key || !d->writable || d->lockFailed)
        failSet(name);
    const DWORD data = DWORD(quint32(value));
    if (::RegSetValueExW(d->key, wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), sizeof data)
        != ERROR_SUCCESS)
        failSet(name);
}

void Registry::writeBool(const QString &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

// Each write above has reached the registry or failed when it returned: the
// registry takes no batch of values, so there is nothing left to store.
void Registry::beginBatch() {}

void Registry::commitBatch() {}
