#include "cli/PasswordWriter.h"

#include "PasswordPattern.h"
#include "ScriptedRandomSource.h"
#include "core/Composition.h"
#include "random/SystemRandomSource.h"
#include "settings/Settings.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The window and the command line keep the length and the digits in these ranges,
// and the composition refuses anything beyond its buffers.
static_assert(SettingsTable::length.window.maximum <= CompositionBounds::longestLength
              && SettingsTable::length.commandLine.maximum <= CompositionBounds::longestLength);
static_assert(SettingsTable::digits.window.minimum >= 0 && SettingsTable::digits.commandLine.minimum >= 0
              && SettingsTable::digits.window.maximum <= CompositionBounds::mostDigits
              && SettingsTable::digits.commandLine.maximum <= CompositionBounds::mostDigits);

QByteArray writtenTo(QTemporaryFile &file)
{
    file.seek(0);
    return file.readAll();
}

TEST(PasswordWriter, WritesOnePasswordALineFromTheSource)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ScriptedRandomSource random({1, 1, 1, 2, 2, 2});
    const PasswordRecipe threeLetters{3, 0, false, false, false};
    const WriteResult result = writePasswords(file.handle(), threeLetters, 2, random);
    EXPECT_EQ(result.outcome, WriteResult::Outcome::Complete);
    EXPECT_EQ(writtenTo(file), QByteArray("aba\nece\n"));
}

// Enough lines for several blocks, so none is lost or cut where one block ends.
TEST(PasswordWriter, ManyBlocksKeepEveryLineWhole)
{
    for (const PasswordRecipe &recipe : {PasswordRecipe{}, PasswordRecipe{20, 5, true, true, true}}) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        SystemRandomSource random;
        constexpr int count = 30'000;
        ASSERT_EQ(writePasswords(file.handle(), recipe, count, random).outcome, WriteResult::Outcome::Complete);
        const QList<QByteArray> lines = writtenTo(file).split('\n');
        ASSERT_EQ(lines.size(), count + 1);
        EXPECT_TRUE(lines.last().isEmpty()); // the last line ends with a newline too
        const QRegularExpression pattern = passwordPattern(recipe);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(pattern.match(QString::fromLatin1(lines[i])).hasMatch())
                << "line " << i << ": " << lines[i].toStdString();
    }
}

#ifndef _WIN32
TEST(PasswordWriter, StopsWhenTheReaderIsGone)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    SystemRandomSource random;
    // Would take hours if it went on after the first failed write.
    const WriteResult result = writePasswords(fds[1], PasswordRecipe{}, 1'000'000'000'000, random);
    ::close(fds[1]);
    EXPECT_EQ(result.outcome, WriteResult::Outcome::OutputClosed);
}
#endif

TEST(PasswordWriter, ReportsOtherWriteErrors)
{
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full here";
    SystemRandomSource random;
    const WriteResult result = writePasswords(full, PasswordRecipe{}, 100'000, random);
    ::close(full);
    EXPECT_EQ(result.outcome, WriteResult::Outcome::Failed);
    EXPECT_EQ(result.error, ENOSPC);
}

} // namespace
