// Running code in a child process: as an unprivileged user (so permission
// checks bite even when the tests run as root), under a file-size limit that
// stands in for a full disk, or killed with SIGKILL at a random moment; and
// watching a folder for files put in place by a rename.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

namespace crash_kit {

constexpr uid_t NOBODY = 65534;

// Runs body in a child; root gives up its privileges first. The child's exit
// code, or -1 when it did not exit normally (100: could not drop privileges).
inline int RunUnprivileged(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child that may write no file beyond `bytes`, as a full disk would.
inline int RunWithFileLimit(rlim_t bytes, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How many kills a loop makes: KL_KILL_COUNT when set, else the quick count.
inline int KillCount(int quick) {
    const char* text = std::getenv("KL_KILL_COUNT");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : quick;
}

// Starts work in a child `kills` times and kills it with SIGKILL after a
// random delay below maxDelayMicros; afterKill(i) then inspects what it left.
// A child that finishes before its kill simply counts as a kill that came late.
inline void KillLoop(int kills, int maxDelayMicros, const std::function<void()>& work,
                     const std::function<void(int)>& afterKill) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    for (int i = 0; i < kills; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            work();
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        afterKill(i);
    }
}

// Names of files moved into the folder while the watch is on.
class MoveWatch {
public:
    explicit MoveWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~MoveWatch() { close(fd_); }
    // How many times a file of this name was put in place by a rename, and
    // how many times a file of that name was written in place.
    void Count(const std::string& name, int& moved, int& writtenInPlace) {
        moved = writtenInPlace = 0;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                if (event->len && name == event->name) {
                    moved += (event->mask & IN_MOVED_TO) ? 1 : 0;
                    writtenInPlace += (event->mask & IN_CLOSE_WRITE) ? 1 : 0;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int fd_;
};

}  // namespace crash_kit
