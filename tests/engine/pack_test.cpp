#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/backend.h"
#include "engine/pack.h"
#include "temp_dir.h"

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

}  // namespace
