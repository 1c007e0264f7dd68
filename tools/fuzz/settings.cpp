// The settings file: batch reading, batch writing, and that a key just
// written reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        // tmpfs: fsync costs nothing there, so the fuzzer keeps its pace.
        char pattern[] = "/dev/shm/kl-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string path = folder + "\\settings.ini";
    std::ofstream(folder + "/settings.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ProfileInt read[4] = {{"A", "X", 7, 0}, {"\xB0\xB4\xBC\xFC", "Bomb", 7, 0}, {"a", "x", 7, 0}, {"B", "", 7, 0}};
    GetPrivateProfileInts(read, 4, path.c_str());
    const ProfileString write[3] = {{"A", "X", "12345"}, {"New", "K", "-9"}, {"B", "Y", nullptr}};
    if (WritePrivateProfileStrings(write, 3, path.c_str()) == ProfileStatus::Ok) {
        ProfileInt again[2] = {{"a", "x", 7, 0}, {"NEW", "k", 7, 0}};
        if (GetPrivateProfileInts(again, 2, path.c_str()) != ProfileStatus::Ok) __builtin_trap();
        if (again[0].value != 12345 || again[1].value != -9) __builtin_trap();
    }
    RemoveProfileTemporaries(path.c_str());
    return 0;
}
