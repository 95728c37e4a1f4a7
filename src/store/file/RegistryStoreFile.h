#pragma once

#include "store/file/RegistryDocument.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The export file that holds the store, with its lock file beside it.
// Every change rewrites the whole file atomically, under the lock, from what
// the file holds at that moment, so concurrent writers lose nothing; the file
// is read again for it only when it changed since the caller last read or
// wrote it. Nothing at the file's place is opened in a way that could block.
// Paths are the file system's bytes.
class RegistryStoreFile
{
public:
    // Damaged: no store at all (too large, or neither a header nor the own
    // key in it), set aside by the next change, never overwritten.
    enum class State { Missing, Unreadable, Damaged, Valid };

    // The file's identity, size and time (to the nanosecond): a later look that
    // finds the same tells that the file has not changed since. A missing file
    // has a stamp of its own.
    struct Stamp
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;

        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    struct Contents
    {
        State state = State::Missing;
        RegistryDocument document;
        // Unreadable: no regular file at the place or no permission, which
        // stays until someone changes the place; otherwise a fault that may
        // pass (a full disk, an I/O error).
        bool lasting = false;
        std::optional<Stamp> stamp; // of what was read or written; none: read again
    };

    // An error that stays until someone changes the place (no permission, a
    // link loop, a file where a folder belongs), unlike a full disk or an I/O
    // error.
    static bool isLasting(int error);

    // What this user may do with the store. Granted: read and replace it, or
    // create it in its folder when it is absent and `toCreate`. Absent: no
    // file (and not `toCreate`). ReadOnly: read it, but not replace it.
    // Denied: nothing, or no regular file at the place. Failed: the answer
    // itself failed, a fault that may pass.
    enum class Access { Granted, Absent, ReadOnly, Denied, Failed };
    Access access(bool toCreate) const;

    // A file larger than this could not be a store (settings are a few hundred
    // bytes, a store shared with other programs' keys a few megabytes): it is
    // not read, and counts as damaged.
    static constexpr std::int64_t MaxFileSize = std::int64_t(256) * 1024 * 1024;

    // `ownKey` is the full name of the key that makes a file without a
    // header a store ("HKEY_CURRENT_USER\Software\Korvel\vostraline").
    explicit RegistryStoreFile(std::string path, std::string ownKey = {});

    // Another key for that; true when it changed, and what was loaded may then
    // be judged otherwise.
    bool setOwnKey(const std::string &key);

    const std::string &path() const { return m_path; }
    // Only an absolute path is a place for the store; nothing else is written.
    bool hasAbsolutePath() const;

    Contents load() const;
    // Loads afresh unless the file is still what `contents` came from.
    void refresh(Contents &contents) const;
    // Makes the file's folder and those above it: 0, or the error that stopped it.
    int makeDirectory() const;

    // The lock that lets one writer at a time change the file, and how long a
    // writer waits for it.
    std::string lockPath() const { return m_path + ".lock"; }
    static constexpr int LockTimeoutMs = 3000;

    // Applies `change` to the current contents and replaces the file; false when
    // nothing was written. `current` is what the caller read or wrote last: it is
    // read again only when the file changed since, and afterwards holds what was
    // written. A damaged file is set aside first, never overwritten.
    // Takes the lock for this one change.
    bool update(Contents &current, const std::function<void(RegistryDocument &)> &change) const;
    // The same for a caller that holds the lock already.
    bool updateLocked(Contents &current, const std::function<void(RegistryDocument &)> &change) const;

private:
    bool setAside() const;
    std::optional<std::string> writeTarget() const;
    std::optional<Stamp> stampNow() const;
    // The stamp of what was written, none when nothing was.
    std::optional<Stamp> replace(const std::string &target, const RegistryDocument &document) const;

    std::string m_path;
    std::string m_ownKey;
};
