// Writes the store in a loop through Registry, for the tests that kill it or
// run two of it at once.
//
//   StoreWriter STORE count NAME       NAME = 1, 2, 3, ... until killed; prints
//                                      each number once it is written
//   StoreWriter STORE names PREFIX N   PREFIX0 ... PREFIX<N-1> = 0 ... N-1, then ends
//   StoreWriter STORE saves ID ROUNDS  ROUNDS saves as the window makes them: one
//                                      batch of an open, the six settings all = ID,
//                                      the commit and the close;
//                                      prints how many saves got the lock
//
// It starts writing when a line arrives on its standard input, so that a test can
// let several begin together. Exit code 1 and the message on a RegistryError.

#include "store/Registry.h"
#include "store/RegistryError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

const QString KeyPath = QStringLiteral("\\Software\\Korvel\\vostraline");

void report(qint32 n)
{
    // One write(2) a line: the test reads what got out before the kill.
    const QByteArray line = QByteArray::number(n) + '\n';
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
        std::exit(2);
}

int run(const QStringList &args)
{
    Registry registry(args.at(1));
    if (args.at(2) == QLatin1String("saves") && args.size() == 5) {
        const qint32 id = args.at(3).toInt();
        const int rounds = args.at(4).toInt();
        int saved = 0;
        for (int round = 0; round < rounds; ++round) {
            registry.beginBatch();
            if (registry.openKey(KeyPath, true) != Registry::OpenResult::Opened) {
                std::fputs("cannot open the key\n", stderr);
                return 1;
            }
            try {
                for (const char *name : {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"})
                    registry.writeInteger(QString::fromLatin1(name), id);
                registry.commitBatch();
                ++saved;
            } catch (const RegistryError &e) {
                // The lock stayed taken for its whole time bound, as a close
                // beside busy others may meet; with one round that is the result.
                if (rounds == 1)
                    throw;
                std::fprintf(stderr, "%s\n", e.what());
            }
            registry.closeKey();
            // A window closes once, not in a loop: let the others have the lock.
            QThread::msleep(20);
        }
        report(saved);
        return 0;
    }
    if (registry.openKey(KeyPath, true) != Registry::OpenResult::Opened) {
        std::fputs("cannot open the key\n", stderr);
        return 1;
    }
    if (args.at(2) == QLatin1String("count") && args.size() == 4) {
        for (qint32 n = 1;; ++n) {
            registry.writeInteger(args.at(3), n);
            report(n);
        }
    }
    if (args.at(2) == QLatin1String("names") && args.size() == 5) {
        const int count = args.at(4).toInt();
        for (int i = 0; i < count; ++i)
            registry.writeInteger(args.at(3) + QString::number(i), i);
        return 0;
    }
    std::fputs("usage: StoreWriter STORE count NAME | STORE names PREFIX N | STORE saves ID ROUNDS\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("usage: StoreWriter STORE count NAME | STORE names PREFIX N | STORE saves ID ROUNDS\n", stderr);
        return 2;
    }

    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    try {
        return run(args);
    } catch (const RegistryError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
