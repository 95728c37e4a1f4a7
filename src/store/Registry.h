#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The current user's registry: on Windows the registry itself
// (Registry_win.cpp), elsewhere kept in a registry-export text file
// (Registry_posix.cpp, over file/). Like the Windows accessor it stands in
// for, it holds at most one open key; reads and writes address that key, and
// releasing it closes the key. Key paths and value names are UTF-8.
class Registry
{
public:
    // The store of the current user: $XDG_CONFIG_HOME/Korvel/vostraline.reg,
    // on Windows HKEY_CURRENT_USER.
    Registry();
    // A store at another place, for tools and tests: a file's path as the file
    // system's bytes; on Windows a key below HKEY_CURRENT_USER that stands in
    // for it, in UTF-8 (see RegistryRoot).
    explicit Registry(std::string storePath);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    static std::string defaultStorePath();

    enum class OpenResult {
        Opened,
        // A file at the store's place that is no store (binary junk, too
        // large to be one): the key opens, and every read of it fails, so the
        // user learns that the store was lost; the save sets the file aside.
        // Only the file store has it.
        Damaged,
        // The key is missing and not to be created.
        Absent,
        // The user may read the key but not write it: not opened, since the
        // open asks for both.
        ReadOnly,
        // The key cannot be opened or created here at all: no place for the
        // store, no permission, or something other than a store file at its place.
        Unavailable,
        // A fault that may pass: the lock stayed taken, or the store could not
        // be read or written (a full disk, an I/O error).
        Failed,
    };

    // Opens a key below HKEY_CURRENT_USER by its path ("\Software\Korvel\vostraline")
    // for full access. With canCreate, a missing key (and the file) is created.
    // A key that is neither Opened nor Damaged is closed.
    OpenResult openKey(std::string_view path, bool canCreate);
    // Opens an existing key for reading only; never creates or writes anything.
    bool openKeyReadOnly(std::string_view path);
    void closeKey();

    // Throw RegistryError with the message the user is shown.
    std::int32_t readInteger(std::string_view name);
    bool readBool(std::string_view name);
    void writeInteger(std::string_view name, std::int32_t value);
    void writeBool(std::string_view name, bool value);

    // Writes that reach the store as one. From beginBatch() to commitBatch()
    // the file store keeps the creation of keys and the writes in memory and
    // replaces the file once at the commit: all of them or none. A commit
    // that fails throws the failed write of the first value written since
    // beginBatch(). Writes not committed are dropped when the accessor is
    // released. The Windows registry has no such unit: there each write is
    // stored or fails at once, as without a batch, and the commit has nothing
    // left to store.
    void beginBatch();
    void commitBatch();

private:
    class Private;
    std::unique_ptr<Private> d;
};
