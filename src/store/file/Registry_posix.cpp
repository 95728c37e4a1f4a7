#include "store/Registry.h"

#include "store/RegistryError.h"
#include "store/file/RegistryLock.h"
#include "store/file/RegistryStoreFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString CurrentUserRoot = u"HKEY_CURRENT_USER"_s;

// The account's home directory from the user database, empty when there is none.
QByteArray homeOfThisUser()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? QByteArray(found->pw_dir) : QByteArray();
}

struct StorePlace
{
    QString path;
    // Whether `path` names the folder's bytes exactly. A name that is no
    // UTF-8 (a Latin-1 byte) decodes with U+FFFD in its place, a folder that
    // does not exist: the store is then nowhere rather than beside it.
    bool exact = true;
};

// From the environment's bytes, as the base-directory rules give them.
StorePlace storePlace()
{
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and ignored;
    // so is a relative HOME, for which the user database knows better.
    QByteArray base = qgetenv("XDG_CONFIG_HOME");
    if (!base.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            home = homeOfThisUser();
        // Without an absolute home there is no store, rather than one in some
        // directory that happens to be current.
        if (!home.startsWith('/'))
            return {};
        base = home + "/.config";
    }
    const QString decoded = QFile::decodeName(base);
    return {decoded + u"/Korvel/vostraline.reg"_s, QFile::encodeName(decoded) == base};
}

} // namespace

class Registry::Private
{
public:
    explicit Private(const QString &path) : file(path), transaction(file.lockPath())
    {
        const StorePlace place = storePlace();
        inexact = !place.exact && path == place.path;
    }

    // The full key name of `path`: from the root with a leading backslash,
    // otherwise below the open key.
    QString resolve(const QString &path) const
    {
        QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
        const QString base = (path.startsWith(u'\\') || !open) ? CurrentUserRoot : key;
        return parts.isEmpty() ? base : base + u'\\' + parts.join(u'\\');
    }

    void openAs(const QString &name, bool canWrite)
    {
        key = name;
        open = true;
        writable = canWrite;
    }

    // One change: kept for the commit in a batch; otherwise at once, under the
    // save's lock when it holds one, else under its own.
    bool update(const std::function<void(RegistryDocument &)> &change)
    {
        if (batching) {
            pending.push_back(change);
            return true;
        }
        return store(change);
    }

    bool store(const std::function<void(RegistryDocument &)> &change)
    {
        if (transaction.isLocked())
            return file.updateLocked(contents, change);
        return !lockFailed && file.update(contents, change);
    }

    // What the file held when last read or written: read again only when the
    // file has changed since, so an open key costs one read however many
    // values it reads and writes.
    const RegistryStoreFile::Contents &current(const QString &opening = {})
    {
        if (!opening.isEmpty() && file.setOwnKey(opening))
            contents.stamp.reset();
        file.refresh(contents);
        return contents;
    }

    // A value written in the batch and not yet committed.
    const RegistryValue *pendingValue(const QString &name) const
    {
        // The latest write of the name counts.
        const auto found = std::find_if(pendingValues.crbegin(), pendingValues.crend(), [&](const auto &pending) {
            return RegistryDocument::sameName(pending.first, key)
                && RegistryDocument::sameName(pending.second.name, name);
        });
        return found == pendingValues.crend() ? nullptr : &found->second;
    }

    RegistryStoreFile file;
    RegistryStoreFile::Contents contents;
    bool batching = false;
    std::vector<std::function<void(RegistryDocument &)>> pending;
    std::vector<std::pair<QString, RegistryValue>> pendingValues; // key, value: for reads within the batch
    // Held from an open that may create the key until the key is closed, so the
    // values that one save writes reach the file together.
    RegistryLock transaction;
    bool lockFailed = false;
    // The user's store whose folder name no QString holds: it cannot be
    // reached, and a save fails rather than write elsewhere.
    bool inexact = false;
    QString key;
    bool open = false;
    bool writable = false;
};

Registry::Registry() : Registry(defaultStorePath()) {}

Registry::Registry(const QString &storePath) : d(std::make_unique<Private>(storePath)) {}

Registry::~Registry() = default;

QString Registry::defaultStorePath()
{
    return storePlace().path;
}

Registry::OpenResult Registry::openKey(const QString &path, bool canCreate)
{
    const QString name = d->resolve(path);
    closeKey();
    if (!d->file.hasAbsolutePath())
        return OpenResult::Unavailable;
    if (d->inexact)
        return canCreate ? OpenResult::Failed : OpenResult::Unavailable;
    if (canCreate) {
        const int error = d->file.makeDirectory();
        if (error != 0)
            return RegistryStoreFile::isLasting(error) ? OpenResult::Unavailable : OpenResult::Failed;
    }
    if (!d->file.isReadWrite())
        return OpenResult::Unavailable;
    // A lock that stays taken (another instance saving, something else at the
    // lock's place) lets an existing key open, but every write of it fail.
    if (canCreate)
        d->lockFailed = !d->transaction.lock(RegistryStoreFile::LockTimeoutMs);
    const RegistryStoreFile::Contents &contents = d->current(name);
    if (contents.state == RegistryStoreFile::State::Unreadable) {
        closeKey();
        return RegistryStoreFile::isLasting(contents.error) ? OpenResult::Unavailable : OpenResult::Failed;
    }
    const bool exists = contents.state == RegistryStoreFile::State::Valid && contents.document.hasKey(name);
    // A file that is no store opens for the load, whose reads then fail: the
    // user learns that the store was lost. The save sets it aside.
    const bool damaged = contents.state == RegistryStoreFile::State::Damaged;
    if (!exists && !(damaged && !canCreate)) {
        if (!canCreate) {
            closeKey();
            return OpenResult::Unavailable;
        }
        // Past the checks above, a creation that fails meets a fault that may pass.
        if (!d->update([name](RegistryDocument &document) { document.addKey(name); })) {
            closeKey();
            return OpenResult::Failed;
        }
    }
    d->openAs(name, true);
    return OpenResult::Opened;
}

bool Registry::openKeyReadOnly(const QString &path)
{
    const QString name = d->resolve(path);
    closeKey();
    if (!d->file.hasAbsolutePath() || d->inexact)
        return false;
    const RegistryStoreFile::Contents &contents = d->current(name);
    if (contents.state != RegistryStoreFile::State::Valid || !contents.document.hasKey(name))
        return false;
    d->openAs(name, false);
    return true;
}

void Registry::closeKey()
{
    d->transaction.unlock();
    d->lockFailed = false;
    d->open = false;
    d->writable = false;
    d->key.clear();
}

qint32 Registry::readInteger(const QString &name)
{
    if (!d->open)
        failGet(name);
    // Another instance may have saved since the key was opened.
    const RegistryStoreFile::Contents &contents = d->current();
    const RegistryValue *value = d->pendingValue(name);
    if (!value && contents.state == RegistryStoreFile::State::Valid)
        value = contents.document.value(d->key, name);
    if (value && value->form == RegistryValue::Form::Unreadable) {
        if (value->fault == RegistryValue::Fault::WrongType)
            failType(name);
        failGet(name);
    }
    if (!value || value->dataSize() > 4)
        failGet(name);
    quint32 data = 0;
    if (!value->toDword(&data))
        failType(name);
    return qint32(data);
}

bool Registry::readBool(const QString &name)
{
    return readInteger(name) != 0;
}

void Registry::writeInteger(const QString &name, qint32 value)
{
    // A line break cannot be written inside a quoted name of the file.
    if (!d->open || !d->writable || name.contains(u'\n') || name.contains(u'\r'))
        failSet(name);
    const QString key = d->key;
    const RegistryValue data = RegistryValue::fromDword(name, quint32(value));
    const bool written = d->update([key, data](RegistryDocument &document) { document.setValue(key, data); });
    if (!written)
        failSet(name);
    if (d->batching)
        d->pendingValues.emplace_back(key, data);
}

void Registry::writeBool(const QString &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void Registry::beginBatch()
{
    d->batching = true;
    d->pending.clear();
    d->pendingValues.clear();
}

void Registry::commitBatch()
{
    d->batching = false;
    const auto pending = std::exchange(d->pending, {});
    const auto values = std::exchange(d->pendingValues, {});
    if (pending.empty())
        return;
    const bool written = d->store([&pending](RegistryDocument &document) {
        for (const auto &change : pending)
            change(document);
    });
    if (!written && !values.empty())
        failSet(values.front().second.name);
}
