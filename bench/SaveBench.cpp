// The save at the window's close against its floor: one small file written
// the same durable way (a copy beside it, fdatasync, rename, the directory
// synced), in a directory of the same disk.
#include "settings/Settings.h"
#include "settings/StoredSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Under the build folder unless told otherwise: /tmp may be a RAM disk.
QString benchDir()
{
    const QByteArray dir = qgetenv("PWGEN_BENCH_DIR");
    return dir.isEmpty() ? QDir::currentPath() : QFile::decodeName(dir);
}

void BM_Save(benchmark::State &state)
{
    QTemporaryDir dir(benchDir() + QStringLiteral("/save-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/Korvel/vostraline.reg");
    PasswordSettings settings;
    StoredSettings::save(settings, path); // the store exists, as after the first close
    for (auto _ : state) {
        settings.count = settings.count % 3000 + 1;
        StoredSettings::save(settings, path);
    }
}
BENCHMARK(BM_Save)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FloorOneSmallFile(benchmark::State &state)
{
    QTemporaryDir dir(benchDir() + QStringLiteral("/floor-XXXXXX"));
    const QByteArray target = QFile::encodeName(dir.path() + QStringLiteral("/file.reg"));
    const QByteArray folder = QFile::encodeName(dir.path());
    QByteArray data(248, 'x');
    for (auto _ : state) {
        QByteArray name = target + ".save-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0 || ::write(fd, data.constData(), size_t(data.size())) != data.size() || ::fdatasync(fd) != 0) {
            state.SkipWithError("cannot write");
            break;
        }
        ::close(fd);
        ::rename(name.constData(), target.constData());
        const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
BENCHMARK(BM_FloorOneSmallFile)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
