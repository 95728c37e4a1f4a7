#include "store/Registry.h"

#include "store/RegistryError.h"
#include "store/file/RegistryLock.h"
#include "store/file/RegistryStoreFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr std::string_view CurrentUserRoot = "HKEY_CURRENT_USER";

// The account's home directory from the user database, empty when there is none.
std::string homeOfThisUser()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The parts of a backslash-separated key path, empty ones left out.
std::vector<std::string_view> partsOf(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('\\', from);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > from)
            parts.push_back(path.substr(from, end - from));
        from = end + 1;
    }
    return parts;
}

} // namespace

class Registry::Private
{
public:
    explicit Private(std::string path) : file(std::move(path)), transaction(file.lockPath()) {}

    // The full key name of `path`: from the root with a leading backslash,
    // otherwise below the open key.
    std::string resolve(std::string_view path) const
    {
        std::string name((path.starts_with('\\') || !open) ? CurrentUserRoot : std::string_view(key));
        for (std::string_view part : partsOf(path))
            name += '\\' + std::string(part);
        return name;
    }

    void openAs(const std::string &name, bool canWrite)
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
    const RegistryStoreFile::Contents &current(const std::string &opening = {})
    {
        if (!opening.empty() && file.setOwnKey(opening))
            contents.stamp.reset();
        file.refresh(contents);
        return contents;
    }

    // A value written in the batch and not yet committed.
    const RegistryValue *pendingValue(std::string_view name) const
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
    std::vector<std::pair<std::string, RegistryValue>> pendingValues; // key, value: for reads within the batch
    // Held from an open that may create the key until the key is closed, so the
    // values that one save writes reach the file together.
    RegistryLock transaction;
    bool lockFailed = false;
    std::string key;
    bool open = false;
    bool writable = false;
};

Registry::Registry() : Registry(defaultStorePath()) {}

Registry::Registry(std::string storePath) : d(std::make_unique<Private>(std::move(storePath))) {}

Registry::~Registry() = default;

// From the environment's bytes, as the base-directory rules give them.
std::string Registry::defaultStorePath()
{
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and ignored;
    // so is a relative HOME, for which the user database knows better.
    std::string base = environment("XDG_CONFIG_HOME");
    if (!base.starts_with('/')) {
        std::string home = environment("HOME");
        if (!home.starts_with('/'))
            home = homeOfThisUser();
        // Without an absolute home there is no store, rather than one in some
        // directory that happens to be current.
        if (!home.starts_with('/'))
            return {};
        base = home + "/.config";
    }
    return base + "/Korvel/vostraline.reg";
}

Registry::OpenResult Registry::openKey(std::string_view path, bool canCreate)
{
    const std::string name = d->resolve(path);
    closeKey();
    if (!d->file.hasAbsolutePath())
        return OpenResult::Unavailable;
    if (canCreate) {
        const int error = d->file.makeDirectory();
        if (error != 0)
            return RegistryStoreFile::isLasting(error) ? OpenResult::Unavailable : OpenResult::Failed;
    }
    switch (d->file.access(canCreate)) {
    case RegistryStoreFile::Access::Granted:
        break;
    case RegistryStoreFile::Access::Absent:
        return OpenResult::Absent;
    case RegistryStoreFile::Access::ReadOnly:
        return OpenResult::ReadOnly;
    case RegistryStoreFile::Access::Denied:
        return OpenResult::Unavailable;
    case RegistryStoreFile::Access::Failed:
        return OpenResult::Failed;
    }
    // A lock that stays taken (another instance saving, something else at the
    // lock's place) lets an existing key open, but every write of it fail.
    if (canCreate)
        d->lockFailed = !d->transaction.lock(RegistryStoreFile::LockTimeoutMs);
    const RegistryStoreFile::Contents &contents = d->current(name);
    switch (contents.state) {
    case RegistryStoreFile::State::Unreadable:
        closeKey();
        return contents.lasting ? OpenResult::Unavailable : OpenResult::Failed;
    case RegistryStoreFile::State::Damaged:
        // Opened for the load, whose reads then fail: the user learns that
        // the store was lost. The save sets it aside, below.
        if (!canCreate) {
            d->openAs(name, true);
            return OpenResult::Damaged;
        }
        break;
    case RegistryStoreFile::State::Missing:
    case RegistryStoreFile::State::Valid:
        break;
    }
    if (contents.state != RegistryStoreFile::State::Valid || !contents.document.hasKey(name)) {
        if (!canCreate) {
            closeKey();
            return OpenResult::Absent;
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

bool Registry::openKeyReadOnly(std::string_view path)
{
    const std::string name = d->resolve(path);
    closeKey();
    if (!d->file.hasAbsolutePath())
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

std::int32_t Registry::readInteger(std::string_view name)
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
    std::uint32_t data = 0;
    if (!value->toDword(&data))
        failType(name);
    return std::int32_t(data);
}

bool Registry::readBool(std::string_view name)
{
    return readInteger(name) != 0;
}

void Registry::writeInteger(std::string_view name, std::int32_t value)
{
    // A line break cannot be written inside a quoted name of the file.
    if (!d->open || !d->writable || name.find_first_of("\r\n") != std::string_view::npos)
        failSet(name);
    const std::string key = d->key;
    const RegistryValue data = RegistryValue::fromDword(std::string(name), std::uint32_t(value));
    const bool written = d->update([key, data](RegistryDocument &document) { document.setValue(key, data); });
    if (!written)
        failSet(name);
    if (d->batching)
        d->pendingValues.emplace_back(key, data);
}

void Registry::writeBool(std::string_view name, bool value)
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
