#include "cli/PasswordWriter.h"

#include "core/Composition.h"
#include "secrets/WipeMemory.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t blockSize = 64 * 1024;

WriteResult writeAll(int fd, const std::string &block)
{
    const char *data = block.data();
    std::size_t left = block.size();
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
    // a whole block; the lines past the block's size never reallocate.
    const auto lineSize = std::size_t(CompositionBounds::longestLength) + 1;
    const auto needed = std::size_t(std::clamp<std::int64_t>(count, 0, blockSize)) * lineSize;
    std::string block;
    block.reserve(std::min(needed, blockSize) + passwordsAtOnce * lineSize);
    while (count > 0) {
        block.clear();
        while (count > 0 && block.size() < blockSize) {
            const int lines = int(std::min<std::int64_t>(count, passwordsAtOnce));
            appendPasswordLines(block, recipe, lines, random);
            count -= lines;
        }
        const WriteResult result = writeAll(fd, block);
        if (result.outcome != WriteResult::Outcome::Complete) {
            wipeSecret(block);
            return result;
        }
    }
    // Printed passwords are no business of whoever gets this memory next.
    wipeSecret(block);
    return {};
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
