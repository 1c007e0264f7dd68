// Whole-file reads and atomic writes, folders, and the local time stamp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "engine/platform.h"

// Thin wrappers over POSIX file calls that share no state and write no log, so a caller learns of
// a failure from the result alone. A read checks the descriptor it has already opened, which means
// the file tested is the file read. A write goes to a temporary file first and takes the final
// name only once its bytes are synced.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A file that shrank since fstat ends the loop early; bytes then keeps what was read,
        // though the result is false.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return got == static_cast<size_t>(info.st_size);
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size) {
    // Beside the target, so the rename stays within one file system; the process id keeps two
    // running copies off each other's temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t put = 0;
    while (put < size) {
        const ssize_t n = write(fd, data + put, size - put);
        if (n <= 0) break;
        put += static_cast<size_t>(n);
    }
    // Synced before the rename, or a crash could leave the final name on a file whose data never
    // reached the disk.
    const bool written = put == size && fsync(fd) == 0;
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    // mkdir also fails when the folder is already there, which counts as success; a missing parent
    // does not.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFolderFiles(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info;
        // stat follows links, so a link to a regular file is listed, while subfolders, "." and
        // ".." drop out.
        if (stat((path + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
    // A hard link is made only where nothing is: no earlier file is ever lost.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // A file system without hard links: the check and the move are two steps.
    struct stat info;
    // lstat, so even a dangling link at the target counts as taken.
    return lstat(to.c_str(), &info) != 0 && std::rename(from.c_str(), to.c_str()) == 0;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
