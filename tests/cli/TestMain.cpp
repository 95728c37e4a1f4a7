#include <gtest/gtest.h>

#include <csignal>

// The program's surroundings: SIGPIPE ignored, so a closed pipe shows up as EPIPE.
int main(int argc, char *argv[])
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
