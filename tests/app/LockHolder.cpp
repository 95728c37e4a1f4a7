// Holds the store's lock as another instance of the program would, until it is
// killed, keeping the file's date fresh: a held lock blocks whatever its date.
#include <QCoreApplication>
#include <QLockFile>
#include <QThread>

#include <cstdio>
#include <utime.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryLock(5000))
        return 1;
    std::puts("held");
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i) {
        ::utime(argv[1], nullptr);
        QThread::msleep(100);
    }
    return 0;
}
