#include "secrets/FreedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Through a volatile pointer, so the compiler can neither drop the writes to a
// block about to be freed nor the allocation pair itself.
void *(*volatile allocate)(std::size_t) = std::malloc;
void (*volatile release)(void *) = std::free;

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PWGEN_SANITIZED_ALLOCATOR 1
#endif
#endif

// Larger than the blocks the allocator keeps at hand per size, so a freed block
// goes back to the heap, and the next request of its size gets it again.
TEST(FreedMemory, ABlockHandedOutAgainHoldsNothingOfItsLastUse)
{
#ifdef PWGEN_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator takes no options of the C library's";
#endif
    ASSERT_TRUE(wipeFreedMemory());
    constexpr std::size_t size = 4096;
    auto *first = static_cast<char *>(allocate(size));
    ASSERT_NE(first, nullptr);
    std::memset(first, 'S', size);
    release(first);
    auto *again = static_cast<char *>(allocate(size));
    ASSERT_NE(again, nullptr);
    if (again != first) {
        release(again);
        GTEST_SKIP() << "the allocator (a sanitizer's) handed out another block: nothing to compare";
    }
    EXPECT_EQ(std::count(again, again + size, 'S'), 0);
    release(again);
}
