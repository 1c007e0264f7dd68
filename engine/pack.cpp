// Password-protected zip pack through libzip.
#include "engine/pack.h"

#include <zip.h>

#include <cctype>

struct Pack::Impl {
    zip_t* archive = nullptr;
    ~Impl() {
        if (archive) zip_discard(archive);
    }

    // Reads the whole entry; a wrong password or damaged data shows up as a
    // failed open, a short read or a CRC error at the end.
    bool ReadIndex(zip_uint64_t index, std::vector<uint8_t>& out) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return false;
        if (stat.size > (256u << 20)) return false;
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file) return false;
        out.resize(static_cast<size_t>(stat.size));
        zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
        // Reading past the end makes libzip check the CRC.
        uint8_t extra;
        zip_int64_t tail = zip_fread(file, &extra, 1);
        bool ok = got == static_cast<zip_int64_t>(out.size()) && tail == 0;
        if (zip_fclose(file) != 0) ok = false;
        if (!ok) out.clear();
        return ok;
    }
};

namespace {

std::string Normalised(const char* name) {
    std::string s(name);
    for (char& c : s) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Pack::~Pack() = default;

std::unique_ptr<Pack> Pack::Open(const char* path, const char* password) {
    int error = 0;
    zip_t* archive = zip_open(path, ZIP_RDONLY, &error);
    if (!archive) return nullptr;
    std::unique_ptr<Pack> pack(new Pack());
    pack->impl_ = std::make_unique<Impl>();
    pack->impl_->archive = archive;
    if (password && *password && zip_set_default_password(archive, password) != 0) return nullptr;

    // Prove the password on the smallest entry: libzip only finds a wrong
    // password when an entry is read.
    zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_int64_t smallest = -1;
    zip_uint64_t smallestSize = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0 || stat.size == 0) continue;
        if (smallest < 0 || stat.size < smallestSize) {
            smallest = i;
            smallestSize = stat.size;
        }
    }
    std::vector<uint8_t> probe;
    if (smallest >= 0 && !pack->impl_->ReadIndex(static_cast<zip_uint64_t>(smallest), probe)) return nullptr;
    return pack;
}

bool Pack::Read(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    if (!name) return false;
    zip_t* archive = impl_->archive;
    zip_int64_t index = zip_name_locate(archive, name, 0);
    if (index < 0) {
        std::string wanted = Normalised(name);
        zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count && index < 0; ++i) {
            const char* entry = zip_get_name(archive, i, 0);
            if (entry && Normalised(entry) == wanted) index = i;
        }
    }
    return index >= 0 && impl_->ReadIndex(static_cast<zip_uint64_t>(index), out);
}
