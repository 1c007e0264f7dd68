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
uint32_t randState = 1;
bool seedOverride = false;
uint32_t overrideSeed = 0;
}  // namespace

uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer) {
    std::string dir;
    for (size_t size = 256;; size *= 2) {
        dir.resize(size);
        if (getcwd(dir.data(), size)) break;
        if (errno != ERANGE || size > (1u << 20)) return 0;
    }
    dir.resize(std::strlen(dir.c_str()));
    uint32_t length = static_cast<uint32_t>(dir.size());
    if (!buffer || bufferLength <= length) return length + 1;
    std::memcpy(buffer, dir.c_str(), length + 1);
    return length;
}

bool FileExists(const char* path) {
    if (!path) return false;
    std::string native(path);
    for (char& c : native) if (c == '\\') c = '/';
    struct stat info;
    return stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int Rand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed) { randState = seed; }
uint32_t RandState() { return randState; }

void SeedRandFromClock() {
    SeedRand(seedOverride ? overrideSeed : static_cast<uint32_t>(std::time(nullptr)));
}

void SetRandSeedOverride(bool enabled, uint32_t seed) {
    seedOverride = enabled;
    overrideSeed = seed;
}
