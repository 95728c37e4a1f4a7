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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char *KeyPath = "\\Software\\Korvel\\vostraline";
constexpr const char *Usage = "usage: StoreWriter STORE count NAME | STORE names PREFIX N | STORE saves ID ROUNDS\n";

void report(std::int32_t n)
{
    // One write(2) a line: the test reads what got out before the kill.
    const std::string line = std::to_string(n) + '\n';
    if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size()))
        std::exit(2);
}

int run(const std::vector<std::string> &args)
{
    Registry registry(args.at(1));
    if (args.at(2) == "saves" && args.size() == 5) {
        const std::int32_t id = std::stoi(args.at(3));
        const int rounds = std::stoi(args.at(4));
        int saved = 0;
        for (int round = 0; round < rounds; ++round) {
            registry.beginBatch();
            if (registry.openKey(KeyPath, true) != Registry::OpenResult::Opened) {
                std::fputs("cannot open the key\n", stderr);
                return 1;
            }
            try {
                for (const char *name : {"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"})
                    registry.writeInteger(name, id);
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
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        report(saved);
        return 0;
    }
    if (registry.openKey(KeyPath, true) != Registry::OpenResult::Opened) {
        std::fputs("cannot open the key\n", stderr);
        return 1;
    }
    if (args.at(2) == "count" && args.size() == 4) {
        for (std::int32_t n = 1;; ++n) {
            registry.writeInteger(args.at(3), n);
            report(n);
        }
    }
    if (args.at(2) == "names" && args.size() == 5) {
        const int count = std::stoi(args.at(4));
        for (int i = 0; i < count; ++i)
            registry.writeInteger(args.at(3) + std::to_string(i), i);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() < 4) {
        std::fputs(Usage, stderr);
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
