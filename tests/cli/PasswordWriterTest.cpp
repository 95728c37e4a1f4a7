#include "cli/PasswordWriter.h"

#include "PasswordPattern.h"
#include "ScriptedRandomSource.h"
#include "core/Composition.h"
#include "random/SystemRandomSource.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The window and the command line keep the length and the digits in these ranges,
// and the composition refuses anything beyond its buffers.
static_assert(SettingsTable::length.window.maximum <= CompositionBounds::longestLength
              && SettingsTable::length.commandLine.maximum <= CompositionBounds::longestLength);
static_assert(SettingsTable::digits.window.minimum >= 0 && SettingsTable::digits.commandLine.minimum >= 0
              && SettingsTable::digits.window.maximum <= CompositionBounds::mostDigits
              && SettingsTable::digits.commandLine.maximum <= CompositionBounds::mostDigits);

struct ScratchFile
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file{std::tmpfile(), &std::fclose};

    int descriptor() const { return fileno(file.get()); }

    std::string written() const
    {
        std::string text;
        std::rewind(file.get());
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
            text.append(buffer, got);
        return text;
    }
};

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

TEST(PasswordWriter, WritesOnePasswordALineFromTheSource)
{
    ScratchFile file;
    ASSERT_TRUE(file.file);
    ScriptedRandomSource random({1, 1, 1, 2, 2, 2});
    const PasswordRecipe threeLetters{3, 0, false, false, false};
    const WriteResult result = writePasswords(file.descriptor(), threeLetters, 2, random);
    EXPECT_EQ(result.outcome, WriteResult::Outcome::Complete);
    EXPECT_EQ(file.written(), "aba\nece\n");
}

// Enough lines for several blocks, so none is lost or cut where one block ends.
TEST(PasswordWriter, ManyBlocksKeepEveryLineWhole)
{
    for (const PasswordRecipe &recipe : {PasswordRecipe{}, PasswordRecipe{20, 5, true, true, true}}) {
        ScratchFile file;
        ASSERT_TRUE(file.file);
        SystemRandomSource random;
        constexpr int count = 30'000;
        ASSERT_EQ(writePasswords(file.descriptor(), recipe, count, random).outcome, WriteResult::Outcome::Complete);
        const std::vector<std::string> lines = linesOf(file.written());
        ASSERT_EQ(lines.size(), std::size_t(count) + 1);
        EXPECT_TRUE(lines.back().empty()); // the last line ends with a newline too
        const std::regex pattern = passwordPattern(recipe);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(std::regex_match(lines[std::size_t(i)], pattern))
                << "line " << i << ": " << lines[std::size_t(i)];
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
