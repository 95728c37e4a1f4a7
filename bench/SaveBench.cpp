// The save at the window's close against its floor: one small file written
// the same durable way (a copy beside it, fdatasync, rename, the directory
// synced), in a directory of the same disk.
#include "settings/Settings.h"
#include "settings/StoredSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A fresh folder under the build folder unless told otherwise (/tmp may be a
// RAM disk), removed at the end.
class BenchFolder
{
public:
    explicit BenchFolder(const char *name)
    {
        const char *dir = std::getenv("PWGEN_BENCH_DIR");
        std::string pattern =
            (dir && *dir ? std::string(dir) : std::filesystem::current_path().string()) + '/' + name + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

void BM_Save(benchmark::State &state)
{
    const BenchFolder dir("save");
    const std::string path = dir.path() + "/Korvel/vostraline.reg";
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
    const BenchFolder dir("floor");
    const std::string target = dir.path() + "/file.reg";
    const std::string data(248, 'x');
    for (auto _ : state) {
        std::string name = target + ".save-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0 || ::write(fd, data.data(), data.size()) != ssize_t(data.size()) || ::fdatasync(fd) != 0) {
            state.SkipWithError("cannot write");
            break;
        }
        ::close(fd);
        ::rename(name.c_str(), target.c_str());
        const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
BENCHMARK(BM_FloorOneSmallFile)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
