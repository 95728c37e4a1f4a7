#pragma once

#include "store/RegistryDocument.h"

#include <QString>

#include <functional>

// The export file that holds the store, with its lock file beside it.
// Every change rewrites the whole file atomically, under the lock, from what
// the file holds at that moment, so concurrent writers lose nothing.
class RegistryStoreFile
{
public:
    enum class State { Missing, Unreadable, Damaged, Valid };
    struct Contents
    {
        State state = State::Missing;
        RegistryDocument document;
    };

    explicit RegistryStoreFile(const QString &path);

    const QString &path() const { return m_path; }

    Contents load() const;
    // The user may read and replace the file, or create it in its directory.
    bool isReadWrite() const;
    bool makeDirectory() const;

    // Applies `change` to the current contents and replaces the file; false when
    // nothing was written. A damaged file is set aside first, never overwritten.
    bool update(const std::function<void(RegistryDocument &)> &change) const;

private:
    bool setAside() const;

    QString m_path;
};
