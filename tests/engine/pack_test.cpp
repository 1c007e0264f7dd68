#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "engine/backend.h"
#include "engine/pack.h"
#include "engine/prefetch.h"
#include "support/temp_dir.h"

namespace {

const char* const kPassword = "secretpassword";

// A pack made the way the build makes it, with the zip tool.
class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Hello.txt", "hello pack");
        std::filesystem::create_directories(dir / "Graphics");
        dir.Write("Graphics/Tiny.txt", "x");
        std::string cmd = "cd " + dir.path() + " && zip -q -P " + kPassword + " pack.dat Hello.txt Graphics/Tiny.txt";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        pack = dir / "pack.dat";
    }
    TempDir dir;
    std::string pack;
};

TEST_F(PackFixture, ReadsEntriesByExactOrLooseName) {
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

TEST_F(PackFixture, NamesEveryEntryInOrder) {
    auto opened = Pack::Open(pack.c_str(), kPassword);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Names(), (std::vector<std::string>{"Hello.txt", "Graphics/Tiny.txt"}));
}

// Read ahead, an entry is handed over once, music every time; a name read
// ahead under no other spelling, or a pack that will not open, leaves the
// caller to read it.
TEST(PackPrefetch, HandsOverWhatItReadAhead) {
    TempDir dir;
    dir.Write("Hello.txt", "hello pack");
    std::filesystem::create_directories(dir / "Music");
    dir.Write("Music/Track.ogg", "not really music");
    const std::string cmd = "cd " + dir.path() + " && zip -q -P " + kPassword + " pack.dat Hello.txt Music/Track.ogg";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    PackPrefetch prefetch;
    prefetch.Start(dir / "pack.dat", kPassword);
    prefetch.WaitUntilDone();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(prefetch.Take("Hello.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello pack");
    EXPECT_FALSE(prefetch.Take("Hello.txt", bytes));
    EXPECT_FALSE(prefetch.Take("hello.TXT", bytes));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(prefetch.Take("Music/Track.ogg", bytes)) << i;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not really music");
    }
    prefetch.Start(dir / "pack.dat", "wrong");
    prefetch.WaitUntilDone();
    EXPECT_FALSE(prefetch.Take("Music/Track.ogg", bytes));
    prefetch.Stop();
    EXPECT_FALSE(prefetch.Take("Hello.txt", bytes));
}

TEST(PackPrefetch, MusicIsNamedByItsFolderInAnyCase) {
    EXPECT_TRUE(PackPrefetch::IsMusic("Music/title.ogg"));
    EXPECT_TRUE(PackPrefetch::IsMusic("music/Stage Clear.ogg"));
    EXPECT_FALSE(PackPrefetch::IsMusic("Graphics/Music/x.png"));
    EXPECT_FALSE(PackPrefetch::IsMusic("Musical.txt"));
}

TEST_F(PackFixture, WrongPasswordsAreRefused) {
    EXPECT_FALSE(Pack::Open(pack.c_str(), "wrong"));
    EXPECT_FALSE(Pack::Open(pack.c_str(), ""));
    // About one wrong password in 256 passes the header check byte and only
    // fails on the data: try enough of them that some do.
    for (int i = 0; i < 400; ++i) {
        std::string guess = "guess" + std::to_string(i);
        EXPECT_FALSE(Pack::Open(pack.c_str(), guess.c_str())) << guess;
    }
}

TEST_F(PackFixture, MissingOrTruncatedPackIsRefused) {
    EXPECT_FALSE(Pack::Open((dir / "nothing.dat").c_str(), kPassword));
    std::string bytes = dir.Read("pack.dat");
    dir.Write("cut.dat", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(Pack::Open((dir / "cut.dat").c_str(), kPassword));
    dir.Write("junk.dat", "not a zip at all");
    EXPECT_FALSE(Pack::Open((dir / "junk.dat").c_str(), kPassword));
}

// Offset of an entry's stored bytes (after its 12-byte encryption header).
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

TEST_F(PackFixture, DamagedEntryIsLostOnItsOwnAndNamedOnce) {
    const std::string good = dir.Read("pack.dat");
    const size_t tiny = EntryData(good, "Graphics/Tiny.txt");
    ASSERT_NE(tiny, std::string::npos);
    struct Case {
        const char* what;
        size_t offset;
    } cases[] = {
        {"a flipped byte in the smallest entry's data", tiny + 12},
        {"a flipped byte in its password check byte", tiny + 11},
        {"a flipped byte in its encryption header", tiny + 3},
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
TEST_F(PackFixture, ClaimedSizeIsNeverAllocatedBeforeTheDataArrives) {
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

TEST_F(PackFixture, CutEndRecordIsReportedPlainly) {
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

TEST_F(PackFixture, ResourceLoadUsesThePackThenTheDisk) {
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
TEST_F(PackFixture, MissingNamesAndUndecodablePicturesAreLoggedOnce) {
    dir.Write("Broken.png", "\x89PNG\r\n\x1a\n this is no picture");
    const std::string cmd = "cd " + dir.path() + " && zip -q -P " + kPassword + " pack.dat Broken.png";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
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
