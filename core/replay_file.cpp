// Replay bytes, little-endian throughout:
//   "KLREPLAY"  u16 format version  str game version  str build id
//   u32 seed  u8 difficulty ship start-stage flags auto-bomb  i64 high score
//   u32 count, then per value: str name, u32 size, bytes
//   u32 count, then per event: varint frames since the last event, u8 kind,
//       u8 key (KeyDown, KeyUp) or u32 seed (Seed)
//   u32 count, then per check: u32 frame, u64 hash
//   u32 frames  u64 end hash  u32 CRC-32 of every byte before it
// A str is a u8 length and its bytes.
#include "core/replay_file.h"

#include <zlib.h>

#include <cstring>

namespace {

// Eight characters with no terminating null, so sizeof MAGIC is exactly the number of bytes
// written, compared and skipped.
constexpr char MAGIC[8] = {'K', 'L', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Far above a real game (two hours of frames); a count past these is damage.
constexpr uint32_t MAX_VALUES = 4096, MAX_VALUE_BYTES = 1 << 20, MAX_ITEMS = 1 << 24;

struct Writer {
    std::vector<uint8_t> out;
    void U8(uint8_t v) { out.push_back(v); }
    // Shifts the low byte out first, so the result does not depend on the host's byte order. Only
    // the lowest bytes asked for are kept: 0x1234 in 2 bytes gives 34 12.
    void Le(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The length has to fit one byte, so a longer string is cut to its first 255 bytes; an empty
    // one is a single 0.
    void Str(const std::string& s) {
        const size_t n = s.size() < 255 ? s.size() : 255;
        U8(static_cast<uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<long>(n));
    }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
    // 02.
    void Varint(uint32_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
};

// Failure is sticky: once ok is false, reads return 0 or an empty string and at stays put, so a
// caller may read several fields and test ok once. at never passes size, which keeps size - at
// from wrapping.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ok = true;
    // Compares n with what is left instead of adding it to at, a sum that a huge n could overflow.
    bool Need(size_t n) {
        if (!ok || size - at < n) ok = false;
        return ok;
    }
    uint64_t Le(int bytes) {
        if (!Need(static_cast<size_t>(bytes))) return 0;
        uint64_t v = 0;
        // The cast widens the byte before the shift; as a plain int it could not be shifted by 32
        // or more.
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data[at + i]) << (8 * i);
        at += static_cast<size_t>(bytes);
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
    uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
    std::string Str() {
        const size_t n = U8();
        if (!Need(n)) return {};
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
    // Takes at most five bytes, at shifts 0 to 28. The fifth has room for four bits, so its limit
    // of 0x0F also rules out a sixth byte. 80 00 is refused as a second spelling of 0.
    uint32_t Varint() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35 && ok; shift += 7) {
            const uint8_t b = U8();
            // One spelling per number: no bits past 32, no empty last byte.
            if ((shift == 28 && b > 0x0F) || (shift > 0 && b == 0)) break;
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
};

uint32_t Crc(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
}

}  // namespace

// Writes the fields in the order DecodeReplay reads them; a change to one needs the same change in
// the other, and a new format version.
std::vector<uint8_t> EncodeReplay(const Replay& r) {
    Writer w;
    w.out.insert(w.out.end(), MAGIC, MAGIC + sizeof MAGIC);
    w.Le(REPLAY_FORMAT_VERSION, 2);
    w.Str(r.gameVersion);
    w.Str(r.buildId);
    w.Le(r.seed, 4);
    for (uint8_t v : {r.difficulty, r.ship, r.startStage, r.flags, r.autoBomb}) w.U8(v);
    w.Le(static_cast<uint64_t>(r.startHiScore), 8);
    w.Le(r.values.size(), 4);
    for (const ReplayValue& v : r.values) {
        w.Str(v.name);
        w.Le(v.bytes.size(), 4);
        w.out.insert(w.out.end(), v.bytes.begin(), v.bytes.end());
    }
    w.Le(r.events.size(), 4);
    uint32_t last = 0;
    for (const ReplayEvent& e : r.events) {
        // Events must be in frame order, as the unsigned difference would wrap otherwise. Frames
        // 10, 10, 25 are stored as 10, 0, 15.
        w.Varint(e.frame - last);
        last = e.frame;
        w.U8(static_cast<uint8_t>(e.kind));
        if (e.kind == ReplayEventKind::KeyDown || e.kind == ReplayEventKind::KeyUp) w.U8(static_cast<uint8_t>(e.value));
        if (e.kind == ReplayEventKind::Seed) w.Le(e.value, 4);
    }
    w.Le(r.checks.size(), 4);
    for (const ReplayCheck& c : r.checks) {
        w.Le(c.frame, 4);
        w.Le(c.hash, 8);
    }
    w.Le(r.frames, 4);
    w.Le(r.endHash, 8);
    // The checksum is computed before Le appends it, so it covers everything but itself.
    w.Le(Crc(w.out.data(), w.out.size()), 4);
    return w.out;
}

// The checksum is tested only after parsing, so each count and size has to be bounded before it is
// used. On failure r may hold a partly read game.
bool DecodeReplay(const uint8_t* data, size_t size, Replay& r, std::string& why) {
    r = Replay{};
    if (size < sizeof MAGIC || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        why = "not a Kestrelune replay";
        return false;
    }
    Reader in{data, size, sizeof MAGIC};
    const uint16_t version = static_cast<uint16_t>(in.Le(2));
    // Without the ok test, a file ending inside the version would be reported as version 0; it
    // goes on to the cut-short message instead.
    if (in.ok && version != REPLAY_FORMAT_VERSION) {
        why = "replay format version " + std::to_string(version) + ", this build reads version " +
              std::to_string(REPLAY_FORMAT_VERSION);
        return false;
    }
    auto cut = [&] {
        why =
            "the file is cut short or garbled (at byte " + std::to_string(in.at) + " of " + std::to_string(size) + ")";
        return false;
    };
    r.gameVersion = in.Str();
    r.buildId = in.Str();
    r.seed = in.U32();
    r.difficulty = in.U8();
    r.ship = in.U8();
    r.startStage = in.U8();
    r.flags = in.U8();
    r.autoBomb = in.U8();
    r.startHiScore = static_cast<int64_t>(in.Le(8));
    const uint32_t valueCount = in.U32();
    if (!in.ok || valueCount > MAX_VALUES) return cut();
    for (uint32_t i = 0; i < valueCount && in.ok; ++i) {
        ReplayValue v;
        v.name = in.Str();
        const uint32_t n = in.U32();
        // Need must pass before the pointer range below is formed; it also fails if reading the
        // size did.
        if (n > MAX_VALUE_BYTES || !in.Need(n)) return cut();
        v.bytes.assign(data + in.at, data + in.at + n);
        in.at += n;
        r.values.push_back(std::move(v));
    }
    const uint32_t eventCount = in.U32();
    // Every event takes two bytes at least.
    if (!in.ok || eventCount > MAX_ITEMS || eventCount > (size - in.at) / 2) return cut();
    // The count was checked against the bytes left, so a garbled one cannot reserve more than the
    // file could hold.
    r.events.reserve(eventCount);
    uint32_t frame = 0;
    for (uint32_t i = 0; i < eventCount && in.ok; ++i) {
        const uint32_t delta = in.Varint();
        // frame never exceeds MAX_ITEMS, so the subtraction cannot wrap, nor can the sum below.
        if (delta > MAX_ITEMS - frame) return cut();
        frame += delta;
        const uint8_t kind = in.U8();
        // Seed is the highest kind; one added after it must raise this bound.
        if (kind > static_cast<uint8_t>(ReplayEventKind::Seed)) return cut();
        ReplayEvent e{frame, static_cast<ReplayEventKind>(kind), 0};
        if (e.kind == ReplayEventKind::KeyDown || e.kind == ReplayEventKind::KeyUp) e.value = in.U8();
        if (e.kind == ReplayEventKind::Seed) e.value = in.U32();
        r.events.push_back(e);
    }
    const uint32_t checkCount = in.U32();
    // A check takes 12 bytes, 4 for the frame and 8 for the hash.
    if (!in.ok || checkCount > (size - in.at) / 12) return cut();
    for (uint32_t i = 0; i < checkCount && in.ok; ++i) {
        ReplayCheck c;
        c.frame = in.U32();
        c.hash = in.Le(8);
        r.checks.push_back(c);
    }
    r.frames = in.U32();
    r.endHash = in.Le(8);
    // Noted before the stored checksum is read, since the sum covers only the bytes ahead of it.
    const size_t crcAt = in.at;
    const uint32_t crc = in.U32();
    if (!in.ok) return cut();
    if (in.at != size) {
        why = "the file has " + std::to_string(size - in.at) + " bytes after its end (garbled)";
        return false;
    }
    if (crc != Crc(data, crcAt)) {
        why = "the file is damaged (its checksum does not match)";
        return false;
    }
    // Frames must strictly increase, so duplicates fail too. Events need no such test, as their
    // unsigned deltas cannot go back.
    for (size_t i = 1; i < r.checks.size(); ++i)
        if (r.checks[i].frame <= r.checks[i - 1].frame) {
            why = "the file is garbled (its checks are out of order)";
            return false;
        }
    // Both lists are in order by now, so testing the last entry against frames covers the rest.
    if (r.ship < 1 || r.ship > 3 || r.difficulty > 2 || r.startStage < 1 || r.startStage > 7 ||
        (!r.events.empty() && r.events.back().frame > r.frames) ||
        (!r.checks.empty() && r.checks.back().frame > r.frames)) {
        why = "the file is garbled (its game settings are out of range)";
        return false;
    }
    return true;
}
