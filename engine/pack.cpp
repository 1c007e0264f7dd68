// Password-protected zip pack through libzip.
#include "engine/pack.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "engine/platform.h"

namespace {

enum class EntryRead { Ok, WrongPassword, Damaged, TooLarge };

// An entry is read into a buffer of this size first, then one twice as large
// as what has arrived, up to the size the directory claims.
constexpr size_t FIRST_PIECE = 64 << 10;

const char* OpenFailure(int error) {
    switch (error) {
        case ZIP_ER_NOENT: return "was not found";
        case ZIP_ER_NOZIP: return "has no readable directory at its end: it is cut short or is not a pack";
        case ZIP_ER_INCONS: return "is inconsistent: it is damaged or cut short";
        case ZIP_ER_OPEN:
        case ZIP_ER_READ: return "cannot be read";
        default: return "cannot be opened";
    }
}

std::string Normalised(const char* name) {
    std::string s(name);
    for (char& c : s) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

struct Pack::Impl {
    zip_t* archive = nullptr;
    std::string path;
    std::vector<uint8_t> reported;  // per entry: its damage is already in the log
    bool quiet = false;
    ~Impl() {
        if (archive) zip_discard(archive);
    }

    // Reads the whole entry; a wrong password or damaged data shows up as a
    // failed open, a short read or a CRC error at the end.
    EntryRead ReadIndex(zip_uint64_t index, std::vector<uint8_t>& out) {
        out.clear();
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return EntryRead::Damaged;
        if (stat.size > (256u << 20)) return EntryRead::TooLarge;
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file) {
            const int error = zip_error_code_zip(zip_get_error(archive));
            zip_error_clear(archive);
            return error == ZIP_ER_WRONGPASSWD || error == ZIP_ER_NOPASSWD ? EntryRead::WrongPassword
                                                                           : EntryRead::Damaged;
        }
        // The size is the directory's word for it: one flipped bit there
        // claims hundreds of megabytes. The buffer grows only as the data
        // arrives, doubling from FIRST_PIECE up to the claimed size, so a
        // damaged entry costs what it really holds (at most twice that).
        const size_t claimed = static_cast<size_t>(stat.size);
        size_t got = 0;
        bool short_read = false;
        while (got < claimed && !short_read) {
            const size_t want = std::min(claimed, std::max(FIRST_PIECE, got * 2));
            out.resize(want);
            while (got < want) {
                const zip_int64_t n = zip_fread(file, out.data() + got, want - got);
                if (n <= 0) {
                    short_read = true;
                    break;
                }
                got += static_cast<size_t>(n);
            }
        }
        // Reading past the end makes libzip check the CRC.
        uint8_t extra;
        zip_int64_t tail = short_read ? -1 : zip_fread(file, &extra, 1);
        bool ok = got == claimed && tail == 0;
        if (zip_fclose(file) != 0) ok = false;
        if (!ok) out.clear();
        return ok ? EntryRead::Ok : EntryRead::Damaged;
    }

    void Report(zip_uint64_t index, EntryRead why) {
        if (index >= reported.size() || reported[index]) return;
        reported[index] = 1;
        if (quiet) return;
        const char* name = zip_get_name(archive, index, 0);
        PlatformLog("Resource pack %s: entry %s %s; it is left out.", path.c_str(), name ? name : "(unnamed)",
                    why == EntryRead::TooLarge ? "is too large" : "is damaged (it fails its check)");
    }
};

Pack::~Pack() = default;

std::unique_ptr<Pack> Pack::Open(const char* path, const char* password, PackProblem* problem, bool quiet) {
    PackProblem ignored;
    if (!problem) problem = &ignored;
    *problem = PackProblem::Damaged;
    int error = 0;
    zip_t* archive = zip_open(path, ZIP_RDONLY, &error);
    if (!archive) {
        if (error == ZIP_ER_NOENT) *problem = PackProblem::Missing;
        if (!quiet) PlatformLog("Resource pack %s %s.", path, OpenFailure(error));
        return nullptr;
    }
    std::unique_ptr<Pack> pack(new Pack());
    pack->impl_ = std::make_unique<Impl>();
    Impl& impl = *pack->impl_;
    impl.archive = archive;
    impl.path = path;
    impl.quiet = quiet;
    if (password && *password && zip_set_default_password(archive, password) != 0) return nullptr;

    // libzip only finds a wrong password when an entry is read, and damage
    // looks the same. One entry read whole with a good checksum proves the
    // password (a wrong one passes the header byte and a 32-bit CRC together
    // about once in 2^40), so entries are tried smallest first until one does;
    // the damaged ones met on the way are left out on their own. An entry
    // under four bytes has fewer contents than the CRC has values (a wrong
    // password reads a one-byte entry about once in 2^16): it proves nothing
    // while the pack holds a bigger one.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    impl.reported.assign(count > 0 ? static_cast<size_t>(count) : 0, 0);
    std::vector<std::tuple<bool, zip_uint64_t, zip_uint64_t>> bySize;  // (under four bytes, size, index)
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
            stat.size > 0)
            bySize.emplace_back(stat.size < 4, stat.size, static_cast<zip_uint64_t>(i));
    }
    std::sort(bySize.begin(), bySize.end());
    std::vector<std::pair<zip_uint64_t, EntryRead>> failed;
    bool proven = bySize.empty();
    std::vector<uint8_t> probe;
    const bool anyFull = !bySize.empty() && !std::get<0>(bySize.front());
    for (const auto& [tiny, size, index] : bySize) {
        if (tiny && anyFull) break;
        const EntryRead read = impl.ReadIndex(index, probe);
        if (read == EntryRead::Ok) {
            proven = true;
            break;
        }
        failed.emplace_back(index, read);
    }
    if (!proven) {
        bool headerChecksOnly = true;
        for (const auto& entry : failed)
            headerChecksOnly = headerChecksOnly && entry.second == EntryRead::WrongPassword;
        if (!quiet)
            PlatformLog("Resource pack %s: %s; no resources come from it.", path,
                        headerChecksOnly ? "the password is wrong"
                                         : "no entry can be read with the password (a wrong password, or every entry "
                                           "is damaged)");
        if (headerChecksOnly) *problem = PackProblem::WrongPassword;
        return nullptr;
    }
    *problem = PackProblem::None;
    for (const auto& [index, why] : failed)
        impl.Report(index, why == EntryRead::WrongPassword ? EntryRead::Damaged : why);
    return pack;
}

zip_int64_t Pack::Locate(const char* name) const {
    if (!name) return -1;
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
    return index;
}

bool Pack::Contains(const char* name) const { return Locate(name) >= 0; }

bool Pack::Read(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    const zip_int64_t index = Locate(name);
    if (index < 0) return false;
    // Damage found once stays: the entry is not decoded again (libzip 1.7
    // also leaks a little on some of these failed opens).
    if (static_cast<size_t>(index) < impl_->reported.size() && impl_->reported[static_cast<size_t>(index)])
        return false;
    const EntryRead read = impl_->ReadIndex(static_cast<zip_uint64_t>(index), out);
    // The password is proven: an entry that fails its header check is damaged too.
    if (read != EntryRead::Ok)
        impl_->Report(static_cast<zip_uint64_t>(index), read == EntryRead::TooLarge ? read : EntryRead::Damaged);
    return read == EntryRead::Ok;
}

std::vector<std::string> Pack::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(impl_->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(impl_->archive, static_cast<zip_uint64_t>(i), 0);
        names.emplace_back(entry ? entry : "");
    }
    return names;
}
