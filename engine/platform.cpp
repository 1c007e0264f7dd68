// C-runtime and operating-system services: working directory, file test and
// the program's own pseudo-random generator.
#include "engine/platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace {
// Without seeding the state starts at 1, and the first Rand gives 41: 214013 + 2531011 = 2745024,
// shifted right by 16.
uint32_t randState = 1;
bool seedOverride = false;
uint32_t overrideSeed = 0;
}  // namespace

uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer) {
    std::string dir;
    for (size_t size = 256;; size *= 2) {
        dir.resize(size);
        if (getcwd(dir.data(), size)) break;
        // Only a buffer that is too small is worth another try with twice the size; other errors,
        // or a path too long even for 2 MiB, give 0.
        if (errno != ERANGE || size > (1u << 20)) return 0;
    }
    dir.resize(std::strlen(dir.c_str()));
    uint32_t length = static_cast<uint32_t>(dir.size());
    // For "/home/a", 7 characters, a buffer of 7 returns 8 and one of 8 is filled and returns 7.
    if (!buffer || bufferLength <= length) return length + 1;
    std::memcpy(buffer, dir.c_str(), length + 1);
    return length;
}

namespace {

// lstat does not follow links, so a dangling link still counts as a name that is taken.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Follows links, so a link to a folder works as one.
bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Goes left to right, so each test sees the separators already converted before it. With a folder
// Save and no file named "Save\a.dat", that text becomes "Save/a.dat".
std::string NativePath(const char* path) {
    std::string s(path ? path : "");
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') continue;
        // The name this backslash would belong to if it were no separator.
        size_t next = s.find_first_of("/\\", i + 1);
        if (next == std::string::npos) next = s.size();
        if (Exists(s.substr(0, next))) continue;
        const std::string before = i == 0 ? std::string("/") : s.substr(0, i);
        if (i == 0 || IsFolder(before)) s[i] = '/';
    }
    return s;
}

bool FileExists(const char* path) {
    if (!path) return false;
    struct stat info;
    return stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int Rand() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { randState = seed; }
uint32_t RandState() { return randState; }

uint32_t ClockSeed() { return seedOverride ? overrideSeed : static_cast<uint32_t>(std::time(nullptr)); }

void SeedRandFromClock() { SeedRand(ClockSeed()); }

void SetRandSeedOverride(bool enabled, uint32_t seed) {
    seedOverride = enabled;
    overrideSeed = seed;
}
