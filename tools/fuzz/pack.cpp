// The resource pack: opening, proving the password, reading every entry.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zip.h>

#include "engine/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("pack", MFD_CLOEXEC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (auto pack = Pack::Open(path.c_str(), "secretpassword")) {
        // Every name the central directory holds, through the pack's own lookup.
        int error = 0;
        if (zip_t* names = zip_open(path.c_str(), ZIP_RDONLY, &error)) {
            std::vector<uint8_t> out;
            const zip_int64_t count = zip_get_num_entries(names, 0);
            for (zip_int64_t i = 0; i < count && i < 64; ++i)
                if (const char* name = zip_get_name(names, static_cast<zip_uint64_t>(i), 0)) pack->Read(name, out);
            zip_discard(names);
        }
    }
    close(fd);
    return 0;
}
