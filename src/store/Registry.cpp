#include "store/Registry.h"

#include "store/RegistryError.h"
#include "store/RegistryStoreFile.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString CurrentUserRoot = u"HKEY_CURRENT_USER"_s;

[[noreturn]] void fail(const QString &message, const QString &name)
{
    throw RegistryError(message.arg(name).toUtf8().toStdString());
}

[[noreturn]] void failGet(const QString &name)
{
    fail(u"Fehler beim Holen der Daten f\u00fcr '%1'"_s, name);
}

[[noreturn]] void failType(const QString &name)
{
    fail(u"Ung\u00fcltiger Datentyp f\u00fcr '%1'"_s, name);
}

[[noreturn]] void failSet(const QString &name)
{
    fail(u"Fehler beim Setzen der Daten f\u00fcr '%1'"_s, name);
}

} // namespace

class Registry::Private
{
public:
    explicit Private(const QString &path) : store(path) {}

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

    RegistryStoreFile store;
    QString key;
    bool open = false;
    bool writable = false;
};

Registry::Registry()
    : Registry(defaultStorePath())
{
}

Registry::Registry(const QString &storePath)
    : d(std::make_unique<Private>(storePath))
{
}

Registry::~Registry() = default;

QString Registry::defaultStorePath()
{
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and ignored.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = qEnvironmentVariable("HOME") + u"/.config"_s;
    return base + u"/Korvel/vostraline.reg"_s;
}

bool Registry::openKey(const QString &path, bool canCreate)
{
    const QString name = d->resolve(path);
    closeKey();
    if (canCreate && !d->store.makeDirectory())
        return false;
    if (!d->store.isReadWrite())
        return false;
    const RegistryStoreFile::Contents contents = d->store.load();
    const bool exists = contents.state == RegistryStoreFile::State::Valid
        && contents.document.hasKey(name);
    if (!exists) {
        if (!canCreate || !d->store.update([&](RegistryDocument &document) { document.addKey(name); }))
            return false;
    }
    d->openAs(name, true);
    return true;
}

bool Registry::openKeyReadOnly(const QString &path)
{
    const QString name = d->resolve(path);
    closeKey();
    const RegistryStoreFile::Contents contents = d->store.load();
    if (contents.state != RegistryStoreFile::State::Valid || !contents.document.hasKey(name))
        return false;
    d->openAs(name, false);
    return true;
}

void Registry::closeKey()
{
    d->open = false;
    d->writable = false;
    d->key.clear();
}

qint32 Registry::readInteger(const QString &name)
{
    if (!d->open)
        failGet(name);
    // Read afresh: another instance may have saved since the key was opened.
    const RegistryStoreFile::Contents contents = d->store.load();
    const RegistryValue *value = contents.state == RegistryStoreFile::State::Valid
        ? contents.document.value(d->key, name)
        : nullptr;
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
    const bool written = d->store.update([&](RegistryDocument &document) {
        document.setValue(key, RegistryValue::fromDword(name, quint32(value)));
    });
    if (!written)
        failSet(name);
}

void Registry::writeBool(const QString &name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}
