#pragma once

#include "store/RegistryDocument.h"

#include <QString>

#include <functional>

// The export file that holds the store, with its lock file beside it.
// Every change rewrites the whole file atomically, under the lock, from what
// the file holds at that moment, so concurrent writers lose nothing. Nothing
// at the file's place is opened in a way that could block.
class RegistryStoreFile
{
public:
    enum class State { Missing, Unreadable, Damaged, Valid };
    struct Contents
    {
        State state = State::Missing;
        RegistryDocument document;
        int error = 0; // Unreadable: why the file could not be read, 0 when it is no regular file
    };

    // An error that stays until someone changes the place (no permission, a
    // link loop, a file where a folder belongs), unlike a full disk or an I/O
    // error. 0 stands for something other than a regular file at the place.
    static bool isLasting(int error);

    explicit RegistryStoreFile(const QString &path);

    const QString &path() const { return m_path; }
    // Only an absolute path is a place for the store; nothing else is written.
    bool hasPlace() const;

    Contents load() const;
    // The user may read and replace the file, or create it in its directory.
    bool isReadWrite() const;
    // Makes the file's folder and those above it: 0, or the error that stopped it.
    int makeDirectory() const;

    // The lock that lets one writer at a time change the file, and how long a
    // writer waits for it.
    QString lockPath() const { return m_path + QStringLiteral(".lock"); }
    static constexpr int LockTimeoutMs = 3000;

    // Applies `change` to the current contents and replaces the file; false when
    // nothing was written. A damaged file is set aside first, never overwritten.
    // Takes the lock for this one change.
    bool update(const std::function<void(RegistryDocument &)> &change) const;
    // The same for a caller that holds the lock already.
    bool updateLocked(const std::function<void(RegistryDocument &)> &change) const;

private:
    bool setAside() const;
    QString writeTarget() const;
    bool replace(const QString &target, const QByteArray &data) const;

    QString m_path;
};
