#include "cli/PasswordWriter.h"

#include "core/Composition.h"
#include "secrets/WipeMemory.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t blockSize = 64 * 1024;

WriteResult writeAll(int fd, const char *data, std::size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                return {WriteResult::Outcome::OutputClosed, EPIPE};
            return {WriteResult::Outcome::Failed, errno};
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

template <DrawSource Source>
WriteResult writeWith(int fd, const PasswordRecipe &recipe, std::int64_t count, Source &random)
{
    // No bigger than the passwords need, so that one password does not fault in and wipe
    // a whole block; the last lines written past blockSize still fit.
    const auto needed = std::size_t(std::clamp<std::int64_t>(count, 0, blockSize)) * lineRoom;
    std::vector<char> block(std::min(needed, blockSize) + passwordsAtOnce * lineRoom);
    const PasswordLines<Source> lines(recipe);
    WriteResult result;
    while (count > 0 && result.outcome == WriteResult::Outcome::Complete) {
        char *end = block.data();
        while (count > 0 && std::size_t(end - block.data()) < blockSize) {
            const int now = int(std::min<std::int64_t>(count, passwordsAtOnce));
            end = lines.write(end, now, random);
            count -= now;
        }
        result = writeAll(fd, block.data(), std::size_t(end - block.data()));
    }
    // Printed passwords are no business of whoever gets this memory next.
    wipeMemory(block.data(), block.size());
    return result;
}

} // namespace

WriteResult writePasswords(int fd, const PasswordRecipe &recipe, std::int64_t count, SystemRandomSource &random)
{
    return writeWith(fd, recipe, count, random);
}

WriteResult writePasswords(int fd, const PasswordRecipe &recipe, std::int64_t count, RandomSource &random)
{
    return writeWith(fd, recipe, count, random);
}
