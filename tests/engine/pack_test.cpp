#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/audio_decode.h"
#include "engine/backend.h"
#include "engine/pack.h"
#include "engine/prefetch.h"
#include "support/temp_dir.h"

namespace {

const char* const kPassword = "secretpassword";

// The two ways a pack has been made: Info-ZIP's legacy encryption (older
// packs, still read) and the build's own packer, AES-256.
enum class Format { Legacy, Aes };

// Where an entry's stored bytes start after its local header: the legacy
// header is 12 bytes with the password check byte last; AES-256 has a
// 16-byte salt, then a 2-byte password check.
struct Layout {
    size_t header, check, data;
};
Layout LayoutOf(Format format) { return format == Format::Legacy ? Layout{3, 11, 12} : Layout{3, 16, 18}; }

// Zips the files of a folder into FOLDER/pack.dat, anew.
void MakePack(const TempDir& dir, Format format, const std::vector<std::string>& names) {
    std::filesystem::remove(dir / "pack.dat");
    std::string cmd = "cd " + dir.path() + " && ";
    if (format == Format::Legacy) {
        cmd += std::string("zip -q -P ") + kPassword + " pack.dat";
        for (const std::string& name : names) cmd += " " + name;
    } else {
        std::string manifest;
        for (const std::string& name : names) manifest += name + "\n";
        dir.Write("manifest.txt", manifest);
        cmd += std::string(KL_MAKE_PACK) + " pack.dat " + kPassword + " . manifest.txt >/dev/null";
    }
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

class PackFixture : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        dir.Write("Hello.txt", "hello pack");
        std::filesystem::create_directories(dir / "Graphics");
        dir.Write("Graphics/Tiny.txt", "x");
        MakePack(dir, GetParam(), {"Hello.txt", "Graphics/Tiny.txt"});
        pack = dir / "pack.dat";
    }
    TempDir dir;
    std::string pack;
};

INSTANTIATE_TEST_SUITE_P(Formats, PackFixture, ::testing::Values(Format::Legacy, Format::Aes),
                         [](const auto& info) { return info.param == Format::Legacy ? "Legacy" : "Aes"; });

TEST_P(PackFixture, ReadsEntriesByExactOrLooseName) {
    auto opened = Pack::Open(pack.c_str(), kPassword);
    ASSERT_TRUE(opened);
    std::vector<uint8_t> bytes;
    for (const char* name : {"Hello.txt", "hello.TXT", "graphics\\tiny.txt", "Graphics/Tiny.txt"}) {
        EXPECT_TRUE(opened->Read(name, bytes)) << name;
        EXPECT_FALSE(bytes.empty()) << name;
    }
    ASSERT_TRUE(opened->Read("Hello.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello pack");
    EXPECT_FALSE(opened->Read("Missing.txt", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_P(PackFixture, NamesEveryEntryInOrder) {
    auto opened = Pack::Open(pack.c_str(), kPassword);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Names(), (std::vector<std::string>{"Hello.txt", "Graphics/Tiny.txt"}));
}

// What the packer stores: every entry AES-256 with one fixed time, so two
// builds of the same files hold the same entries (only the salts differ).
TEST(PackMaker, EntriesAreAesWithOneTimeFromBuildToBuild) {
    TempDir dir;
    dir.Write("Hello.txt", std::string(5000, 'h'));
    dir.Write("Other.txt", "other");
    struct Entry {
        std::string name;
        uint64_t size, compressedSize;
        time_t mtime;
        uint16_t method;
        bool operator==(const Entry& o) const {
            return name == o.name && size == o.size && compressedSize == o.compressedSize && mtime == o.mtime &&
                   method == o.method;
        }
    };
    std::vector<Entry> builds[2];
    std::string bytes[2];
    for (int build = 0; build < 2; ++build) {
        MakePack(dir, Format::Aes, {"Hello.txt", "Other.txt"});
        bytes[build] = dir.Read("pack.dat");
        int error = 0;
        zip_t* archive = zip_open((dir / "pack.dat").c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat), 0);
            builds[build].push_back({stat.name, stat.size, stat.comp_size, stat.mtime, stat.encryption_method});
        }
        zip_discard(archive);
        // The files' own times are not what the pack keeps.
        std::filesystem::last_write_time(dir / "Hello.txt", std::filesystem::file_time_type::clock::now());
    }
    ASSERT_EQ(builds[0].size(), 2u);
    EXPECT_EQ(builds[0], builds[1]);
    EXPECT_NE(bytes[0], bytes[1]) << "each build salts its entries anew";
    for (const Entry& entry : builds[0]) {
        EXPECT_EQ(entry.method, ZIP_EM_AES_256) << entry.name;
        std::tm utc{};
        const time_t mtime = entry.mtime;
        gmtime_r(&mtime, &utc);
        EXPECT_EQ(utc.tm_year + 1900, 2020) << entry.name;
        EXPECT_EQ(utc.tm_mon, 0) << entry.name;
        EXPECT_EQ(utc.tm_mday, 1) << entry.name;
        EXPECT_EQ(utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec, 0) << entry.name;
    }
    // Stored: the bytes, a 16-byte salt, a 2-byte password check and a 10-byte authentication code.
    EXPECT_EQ(builds[0][0].size, 5000u);
    EXPECT_EQ(builds[0][0].compressedSize, 5000u + 28u);
}

// Read ahead, every entry is handed over as often as it is asked for; a
// picture's decoded pixels once. A name read ahead under no other spelling,
// or a pack that will not open, leaves the caller to read it.
TEST(PackPrefetch, HandsOverWhatItReadAhead) {
    TempDir dir;
    dir.Write("Hello.txt", "hello pack");
    std::filesystem::create_directories(dir / "Music");
    dir.Write("Music/Track.ogg", "not really music");
    MakePack(dir, Format::Aes, {"Hello.txt", "Music/Track.ogg"});
    PackPrefetch prefetch;
    prefetch.Start(dir / "pack.dat", kPassword);
    prefetch.WaitUntilDone();
    std::vector<uint8_t> bytes;
    for (const char* name : {"Hello.txt", "Hello.txt", "Music/Track.ogg", "Music/Track.ogg"}) {
        ASSERT_TRUE(prefetch.Take(name, bytes)) << name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), dir.Read(name)) << name;
    }
    EXPECT_FALSE(prefetch.Take("hello.TXT", bytes));
    EXPECT_EQ(prefetch.TakeSound("Music/Track.ogg"), nullptr) << "it does not decode";
    prefetch.Start(dir / "pack.dat", "wrong");
    prefetch.WaitUntilDone();
    EXPECT_FALSE(prefetch.Take("Music/Track.ogg", bytes));
    prefetch.Stop();
    EXPECT_FALSE(prefetch.Take("Hello.txt", bytes));
}

// A 16-bit mono WAV of `frames` samples, each its index times 7.
std::string RampWav(int frames) {
    std::string wav;
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i));
    };
    const auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) wav += static_cast<char>(v >> (8 * i));
    };
    wav += "RIFF";
    u32(36 + 2 * static_cast<uint32_t>(frames));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    wav += "data";
    u32(2 * static_cast<uint32_t>(frames));
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i * 7));
    return wav;
}

std::vector<float> DecodeAll(AudioDecoder& decoder) {
    std::vector<float> samples, piece(512 * static_cast<size_t>(decoder.Channels()));
    for (int n; (n = decoder.Read(piece.data(), 512)) > 0;)
        samples.insert(samples.end(), piece.begin(), piece.begin() + n * decoder.Channels());
    return samples;
}

// A sound's decoder opened ahead plays what one opened on the pack's bytes
// in the frame plays, at every start: each one handed out is replaced.
TEST(PackPrefetch, SoundsOpenedAheadPlayWhatTheFrameWouldOpen) {
    TempDir dir;
    std::filesystem::create_directories(dir / "SE");
    std::filesystem::create_directories(dir / "Music");
    dir.Write("SE/ramp.wav", RampWav(3000));
    dir.Write("Music/long.wav", RampWav(9000));
    dir.Write("Notes.txt", "no sound");
    MakePack(dir, Format::Aes, {"SE/ramp.wav", "Music/long.wav", "Notes.txt"});
    auto pack = Pack::Open((dir / "pack.dat").c_str(), kPassword);
    ASSERT_TRUE(pack);
    PackPrefetch prefetch;
    prefetch.Start(dir / "pack.dat", kPassword);
    for (const char* name : {"SE/ramp.wav", "Music/long.wav"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(pack->Read(name, bytes)) << name;
        auto direct = OpenAudioDecoder(bytes);
        ASSERT_TRUE(direct) << name;
        const std::vector<float> expected = DecodeAll(*direct);
        EXPECT_EQ(expected.size(), std::string(name) == "SE/ramp.wav" ? 3000u : 9000u) << name;
        for (int start = 0; start < 3; ++start) {
            prefetch.WaitUntilDone();
            auto ahead = prefetch.TakeSound(name);
            ASSERT_TRUE(ahead) << name << " start " << start;
            EXPECT_EQ(ahead->LengthFrames(), direct->LengthFrames()) << name;
            EXPECT_EQ(DecodeAll(*ahead), expected) << name << " start " << start;
        }
    }
    prefetch.WaitUntilDone();
    EXPECT_EQ(prefetch.TakeSound("Notes.txt"), nullptr);
    EXPECT_EQ(prefetch.TakeSound("se/RAMP.wav"), nullptr) << "another spelling is the caller's to read";
    prefetch.Stop();
    EXPECT_EQ(prefetch.TakeSound("SE/ramp.wav"), nullptr);
}

TEST(PackPrefetch, MusicIsNamedByItsFolderInAnyCase) {
    EXPECT_TRUE(PackPrefetch::IsMusic("Music/title.ogg"));
    EXPECT_TRUE(PackPrefetch::IsMusic("music/Stage Clear.ogg"));
    EXPECT_FALSE(PackPrefetch::IsMusic("Graphics/Music/x.png"));
    EXPECT_FALSE(PackPrefetch::IsMusic("Musical.txt"));
}

TEST_P(PackFixture, WrongPasswordsAreRefused) {
    EXPECT_FALSE(Pack::Open(pack.c_str(), "wrong"));
    EXPECT_FALSE(Pack::Open(pack.c_str(), ""));
    // About one wrong password in 256 passes the header check byte and only
    // fails on the data: try enough of them that some do.
    for (int i = 0; i < 400; ++i) {
        std::string guess = "guess" + std::to_string(i);
        EXPECT_FALSE(Pack::Open(pack.c_str(), guess.c_str())) << guess;
    }
}

TEST_P(PackFixture, MissingOrTruncatedPackIsRefused) {
    EXPECT_FALSE(Pack::Open((dir / "nothing.dat").c_str(), kPassword));
    std::string bytes = dir.Read("pack.dat");
    dir.Write("cut.dat", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(Pack::Open((dir / "cut.dat").c_str(), kPassword));
    dir.Write("junk.dat", "not a zip at all");
    EXPECT_FALSE(Pack::Open((dir / "junk.dat").c_str(), kPassword));
}

// Offset of an entry's local header's end (where its encryption header starts).
size_t EntryData(const std::string& zip, const std::string& name) {
    const size_t header = zip.find(std::string("PK\x03\x04", 4));
    for (size_t at = header; at != std::string::npos; at = zip.find(std::string("PK\x03\x04", 4), at + 4)) {
        const auto u16 = [&](size_t i) {
            return static_cast<size_t>(static_cast<uint8_t>(zip[i])) |
                   static_cast<size_t>(static_cast<uint8_t>(zip[i + 1])) << 8;
        };
        const size_t nameLength = u16(at + 26), extraLength = u16(at + 28);
        if (zip.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + extraLength;
    }
    return std::string::npos;
}

TEST_P(PackFixture, DamagedEntryIsLostOnItsOwnAndNamedOnce) {
    const std::string good = dir.Read("pack.dat");
    const size_t tiny = EntryData(good, "Graphics/Tiny.txt");
    ASSERT_NE(tiny, std::string::npos);
    const Layout layout = LayoutOf(GetParam());
    struct Case {
        const char* what;
        size_t offset;
    } cases[] = {
        {"a flipped byte in the smallest entry's data", tiny + layout.data},
        {"a flipped byte in its password check", tiny + layout.check},
        {"a flipped byte in its encryption header", tiny + layout.header},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x20);
        dir.Write("damaged.dat", bytes);
        testing::internal::CaptureStderr();
        auto opened = Pack::Open((dir / "damaged.dat").c_str(), kPassword);
        ASSERT_TRUE(opened) << c.what;
        std::vector<uint8_t> out;
        EXPECT_TRUE(opened->Read("Hello.txt", out)) << c.what;
        EXPECT_EQ(std::string(out.begin(), out.end()), "hello pack") << c.what;
        EXPECT_FALSE(opened->Read("Graphics/Tiny.txt", out)) << c.what;
        EXPECT_FALSE(opened->Read("graphics\\tiny.txt", out)) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        size_t said = 0;
        for (size_t at = log.find("Graphics/Tiny.txt"); at != std::string::npos;
             at = log.find("Graphics/Tiny.txt", at + 1))
            ++said;
        EXPECT_EQ(said, 1u) << c.what << "\n" << log;
        // Damage does not let a wrong password in.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Pack::Open((dir / "damaged.dat").c_str(), "wrong")) << c.what;
        testing::internal::GetCapturedStderr();
    }
}

// The process's peak resident size so far, in kilobytes.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One flipped size field in the central directory claims 250 MB for a
// ten-byte entry: the entry is damaged, and reading it costs what it really
// holds, not what the directory claims (it was allocated before reading).
TEST_P(PackFixture, ClaimedSizeIsNeverAllocatedBeforeTheDataArrives) {
    std::string bytes = dir.Read("pack.dat");
    const std::string central("PK\x01\x02", 4);
    bool flipped = false;
    for (size_t at = bytes.find(central); at != std::string::npos; at = bytes.find(central, at + 4)) {
        const size_t nameLength = static_cast<uint8_t>(bytes[at + 28]) | static_cast<uint8_t>(bytes[at + 29]) << 8;
        if (bytes.compare(at + 46, nameLength, "Hello.txt") != 0) continue;
        const uint32_t claimed = 250u << 20;
        for (int i = 0; i < 4; ++i) bytes[at + 24 + i] = static_cast<char>(claimed >> (8 * i));
        flipped = true;
    }
    ASSERT_TRUE(flipped);
    dir.Write("claims.dat", bytes);
    const long before = PeakResidentKb();
    testing::internal::CaptureStderr();
    // Hello.txt is the only entry of four bytes or more, so the one that
    // proves the password: with it damaged the pack proves nothing.
    auto opened = Pack::Open((dir / "claims.dat").c_str(), kPassword);
    std::vector<uint8_t> out;
    if (opened) {
        EXPECT_FALSE(opened->Read("Hello.txt", out));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const long grown = PeakResidentKb() - before;
    EXPECT_LT(grown, 32 * 1024) << "reading a damaged entry grew the process by " << grown << " KB";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(log.empty()) << "the damage is said";
}

TEST_P(PackFixture, CutEndRecordIsReportedPlainly) {
    const std::string bytes = dir.Read("pack.dat");
    for (size_t cut : {static_cast<size_t>(1), static_cast<size_t>(10), static_cast<size_t>(22)}) {
        dir.Write("cut.dat", bytes.substr(0, bytes.size() - cut));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Pack::Open((dir / "cut.dat").c_str(), kPassword)) << cut;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("cut short"), std::string::npos) << cut << ": " << log;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pack::Open((dir / "nothing.dat").c_str(), kPassword));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("was not found"), std::string::npos);
}

TEST_P(PackFixture, ResourceLoadUsesThePackThenTheDisk) {
    Engine_SelectBackend(Backend::Headless);
    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_TRUE(hge->System_Initiate());
    ScopedChdir cd(dir.path());
    dir.Write("beside.txt", "on disk");
    std::filesystem::remove(dir / "Hello.txt");
    EXPECT_FALSE(hge->Resource_AttachPack("pack.dat", "wrong"));
    uint32_t size = 0;
    EXPECT_EQ(hge->Resource_Load("Hello.txt", &size), nullptr);
    ASSERT_TRUE(hge->Resource_AttachPack("pack.dat", kPassword));
    void* data = hge->Resource_Load("hello.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "hello pack");
    hge->Resource_Free(data);
    data = hge->Resource_Load("beside.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "on disk");
    hge->Resource_Free(data);
    EXPECT_EQ(hge->Resource_Load("absent.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    hge->Release();
}

// With the pack attached (the game always has it), a name in neither the pack
// nor the folder, and a picture that does not decode, are each named in the
// log once; a damaged entry is named by the pack alone.
TEST_P(PackFixture, MissingNamesAndUndecodablePicturesAreLoggedOnce) {
    dir.Write("Broken.png", "\x89PNG\r\n\x1a\n this is no picture");
    MakePack(dir, GetParam(), {"Hello.txt", "Graphics/Tiny.txt", "Broken.png"});
    std::filesystem::remove(dir / "Broken.png");
    Engine_SelectBackend(Backend::Headless);
    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_TRUE(hge->System_Initiate());
    ScopedChdir cd(dir.path());
    testing::internal::CaptureStderr();
    // Without a pack, absence is normal (the tools run on loose files): not logged.
    EXPECT_EQ(hge->Texture_Load("Graphics/nothing.png"), 0u);
    ASSERT_TRUE(hge->Resource_AttachPack("pack.dat", kPassword));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hge->Texture_Load("Graphics/Titel.png"), 0u);  // misspelt
        EXPECT_EQ(hge->Texture_Load("broken.png"), 0u);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    hge->Release();
    EXPECT_EQ(log.find("nothing.png"), std::string::npos) << log;
    const std::string missing =
        "Resource Graphics/Titel.png is in neither the resource pack nor the folder; it is left out.";
    const std::string broken = "Resource broken.png cannot be decoded";
    ASSERT_NE(log.find(missing), std::string::npos) << log;
    EXPECT_EQ(log.find(missing), log.rfind(missing)) << log;
    ASSERT_NE(log.find(broken), std::string::npos) << log;
    EXPECT_EQ(log.find(broken), log.rfind(broken)) << log;
}

}  // namespace
