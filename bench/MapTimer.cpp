// map-timer COMMAND [ARGS...]
// Starts COMMAND on the X display and prints three numbers: the milliseconds from the
// launch until its first top-level window is mapped, the CPU milliseconds COMMAND
// used until then (steadier than the first on a busy machine), and COMMAND's peak
// resident memory until then in KiB (VmHWM, which the load does not change). Then it
// closes that window as a user would (WM_DELETE_WINDOW) and waits for COMMAND to end.
// Meant for a bare Xvfb without a window manager, where a program's top-level
// windows are the root's children.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool waitForExit(pid_t child, std::chrono::seconds limit, int *status)
{
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (::waitpid(child, status, WNOHANG) == child)
            return true;
        ::usleep(10'000);
    }
    return false;
}

// CPU time of all of the process's threads so far, from the scheduler's own account in ns.
double cpuMilliseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(tasks.c_str());
    if (!dir)
        return -1;
    unsigned long long total = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (std::FILE *file = std::fopen((tasks + '/' + entry->d_name + "/schedstat").c_str(), "r")) {
            unsigned long long onCpu = 0;
            if (std::fscanf(file, "%llu", &onCpu) == 1)
                total += onCpu;
            std::fclose(file);
        }
    }
    ::closedir(dir);
    return double(total) / 1e6;
}

// The most memory the process has had resident so far, in KiB (VmHWM), or -1.
long peakResidentKiB(pid_t pid)
{
    std::FILE *file = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!file)
        return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(file);
    return kib;
}

void askToClose(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map-timer: cannot open the X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // Listening before the launch, so no map can slip by unseen.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto launched = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror("map-timer: exec");
        ::_exit(127);
    }
    if (child < 0) {
        std::perror("map-timer: fork");
        return 1;
    }

    // Without a window manager nothing else maps windows on this display.
    Window mapped = None;
    while (mapped == None) {
        while (XPending(display) == 0) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "map-timer: %s ended without a window\n", argv[1]);
                return 1;
            }
            ::usleep(200);
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect)
            mapped = event.xmap.window;
    }
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - launched;
    std::printf("%.2f %.2f %ld\n", elapsed.count(), cpuMilliseconds(child), peakResidentKiB(child));
    std::fflush(stdout);

    askToClose(display, mapped);
    int status = 0;
    if (!waitForExit(child, std::chrono::seconds(60), &status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        std::fprintf(stderr, "map-timer: %s did not close and was killed\n", argv[1]);
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
