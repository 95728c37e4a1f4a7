// The floor under a save of a large store: the file's bytes read whole and
// written the durable way the store writes (a copy beside the target,
// fdatasync, rename, the folder synced), with nothing parsed or changed.
//   durable-copy SOURCE TARGET
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: durable-copy SOURCE TARGET\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string data(std::istreambuf_iterator<char>(in), {});
    const std::string target = argv[2];
    std::string name = target + ".save-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return 1;
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return 1;
        done += std::size_t(n);
    }
    if (::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(name.c_str(), target.c_str()) != 0)
        return 1;
    const std::string folder = target.substr(0, target.rfind('/'));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        return 1;
    ::close(dir);
    return 0;
}
