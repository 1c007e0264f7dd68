// Zips the files a manifest names into the resource pack, each entry stored
// and encrypted with AES-256 under the pack password. Every entry gets one
// fixed timestamp and the same attributes, and no extra fields but the
// encryption's own, so what an entry holds depends on its file alone; the
// encrypted bytes differ from build to build (each entry is salted).
// Stored, not deflated: the pictures and sounds are compressed already (the
// pack grows about 3 %), reading skips inflating, and libzip checks an AES
// entry's authentication code only when it reads the stored bytes to their
// end, which an inflater stops short of.
//   kestrelune-make-pack PACK PASSWORD FOLDER MANIFEST
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// 2020-01-01 00:00:00 UTC; zip keeps local time, so the tool runs in UTC.
constexpr time_t kStamp = 1577836800;
constexpr zip_uint32_t kRegularFile = 0100644u << 16;

bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int Fail(zip_t* archive, const char* what, const std::string& name) {
    std::fprintf(stderr, "make-pack: %s %s: %s\n", what, name.c_str(), zip_strerror(archive));
    zip_discard(archive);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PACK PASSWORD FOLDER MANIFEST\n", argv[0]);
        return 2;
    }
    const std::string pack = argv[1], password = argv[2], folder = argv[3];
    setenv("TZ", "UTC", 1);
    tzset();
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) {
        std::fprintf(stderr, "make-pack: this libzip has no AES encryption\n");
        return 1;
    }
    std::ifstream manifest(argv[4]);
    if (!manifest) {
        std::fprintf(stderr, "make-pack: cannot read %s\n", argv[4]);
        return 1;
    }
    std::remove(pack.c_str());
    int error = 0;
    zip_t* archive = zip_open(pack.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) {
        std::fprintf(stderr, "make-pack: cannot create %s (libzip error %d)\n", pack.c_str(), error);
        return 1;
    }
    std::string name;
    int added = 0;
    while (std::getline(manifest, name)) {
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (name.empty()) continue;
        const std::string path = folder + "/" + name;
        if (!IsFile(path)) {
            std::printf("pack: %s was not generated\n", name.c_str());
            continue;
        }
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (!source) return Fail(archive, "cannot read", path);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return Fail(archive, "cannot add", name);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(archive, at, kStamp, 0) != 0 ||
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kRegularFile) != 0 ||
            zip_file_set_encryption(archive, at, ZIP_EM_AES_256, password.c_str()) != 0)
            return Fail(archive, "cannot set up", name);
        ++added;
    }
    if (added == 0) return Fail(archive, "nothing to pack in", folder);
    if (zip_close(archive) != 0) return Fail(archive, "cannot write", pack);
    return 0;
}
