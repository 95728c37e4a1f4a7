#include "cli/GermanParserTexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

// The same surroundings as the program: an application, its German parser texts,
// and SIGPIPE ignored so a closed pipe shows up as EPIPE.
int main(int argc, char *argv[])
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("passwortgenerator-cli"));
    GermanParserTexts germanTexts;
    QCoreApplication::installTranslator(&germanTexts);
    return RUN_ALL_TESTS();
}
