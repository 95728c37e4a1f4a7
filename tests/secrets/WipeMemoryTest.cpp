#include "secrets/WipeMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A shorter text leaves the end of a longer one behind its size.
TEST(WipeMemory, SecretStringIsWipedBeyondItsSizeToItsCapacity)
{
    std::string password(40, 'a');
    password.resize(12);
    const char *storage = password.data();
    const std::size_t capacity = password.capacity();

    wipeSecret(password);

    EXPECT_TRUE(password.empty());
    ASSERT_EQ(password.data(), storage); // the same memory, not a new one
    EXPECT_TRUE(std::all_of(storage, storage + capacity, [](char c) { return c == '\0'; }));
}
