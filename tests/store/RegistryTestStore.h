#pragma once

#include "OrdinaryUser.h"
#include "store/file/RegistryFormat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A store file in a fresh directory, with helpers to set and inspect its bytes.
class RegistryTestStore : public ::testing::Test
{
protected:
    static constexpr const char *KeyPath = "\\Software\\Korvel\\vostraline";
    static constexpr const char *KeyName = "HKEY_CURRENT_USER\\Software\\Korvel\\vostraline";

    static inline const QString StoreName = QStringLiteral("vostraline.reg");

    QString dir() const { return m_dir.path() + QStringLiteral("/Korvel"); }
    QString path() const { return dir() + u'/' + StoreName; }

    // The store file, or another file beside it.
    void writeFile(const QByteArray &bytes, const QString &name = StoreName) const
    {
        QDir().mkpath(dir());
        QFile f(dir() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray fileBytes() const { return readBytes(path()); }

    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    RegistryDocument document() const
    {
        RegistryDocument doc = RegistryFormat::parse(fileBytes());
        EXPECT_TRUE(doc.hasHeader()) << fileBytes().constData();
        return doc;
    }

    // The files that writing left in the store's directory, lock file aside.
    QStringList entries() const
    {
        QStringList names = QDir(dir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("vostraline.reg.lock"));
        names.sort(); // by code unit, as the expected lists are: QDir's order ignores case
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
    QTemporaryDir m_dir;
};

// The usual file: the program's key with one value, in UTF-8 as one writes it by hand.
inline QByteArray storeFile(const QByteArray &valueLines)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Korvel\\vostraline]\n"
        + valueLines + "\n";
}

// A file of UTF-8 text with LF line ends as the registry editor exports it,
// and as the store makes a new file: UTF-16LE with a byte-order mark, CR LF.
inline QByteArray asExported(const QByteArray &text)
{
    QStringEncoder utf16(QStringConverter::Utf16LE);
    return QByteArray("\xff\xfe")
        + QByteArray(utf16.encode(QString::fromUtf8(text).replace(u'\n', QStringLiteral("\r\n"))));
}
