/*
 * Exercises the INI-file calls, the random generator and the current-directory call against real
 * files in a temporary folder. The profile tests put raw bytes on disk through TempDir, call the
 * API with a full path, and compare the returned number or the bytes read back, so line endings
 * and untouched lines are part of the result. The random tests work on generator state that
 * outlives a test, so an override has to be switched off before the test ends.
 */
#include <gtest/gtest.h>

#include "support/crash_kit.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

// GBK bytes of the section and key names the game uses.
const char* const kKeysSection = "\xB0\xB4\xBC\xFC";  // 按键
const char* const kUpKey = "\xC9\xCF\xD2\xC6";        // 上移

TEST(Profile, ReadsIntegersFromLfAndCrlfFiles) {
    TempDir dir;
    dir.Write("lf.ini", "[Audio]\nBGM=80\nSE = 35 \n");
    dir.Write("crlf.ini", "[Audio]\r\nBGM=80\r\nSE=35\r\n");
    for (const char* name : {"lf.ini", "crlf.ini"}) {
        std::string path = dir / name;
        EXPECT_EQ(GetPrivateProfileIntA("Audio", "BGM", -1, path.c_str()), 80) << name;
        // Lookup ignores ASCII case, and lf.ini has spaces around the equals sign and after the
        // number, so both must be skipped.
        EXPECT_EQ(GetPrivateProfileIntA("audio", "se", -1, path.c_str()), 35) << name;
    }
}

TEST(Profile, MissingOrJunkGivesDefaultAndLeadingDigitsCount) {
    TempDir dir;
    dir.Write("s.ini", "; comment\n[A]\nJunk=abc\nLead=42xyz\nNeg=-7\nEmpty=\n[B]\nOther=1\n");
    std::string path = dir / "s.ini";
    struct Case {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"A", "Junk", 9},  {"A", "Lead", 42}, {"A", "Neg", -7},
        {"A", "Empty", 9}, {"A", "Other", 9},  // belongs to another section
        {"C", "Lead", 9},  {"B", "Other", 1},
    };
    // The default 9 is no value in the file, so a result of 9 can only mean the default was used.
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 9, path.c_str()), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("A", "Lead", 5, (dir / "missing.ini").c_str()), 5);
}

TEST(Profile, WriteReplacesAppendsAndKeepsOtherLines) {
    TempDir dir;
    dir.Write("s.ini", "; keep me\n[A]\nX=1\n\n[B]\nY=2\n");
    std::string path = dir / "s.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("a", "x", "10", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "Z", "3", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "K", "4", path.c_str()));
    // The replaced line takes the caller's spelling (X=1 becomes x=10) and keeps its LF, while
    // added lines end in CRLF. Z goes after the last entry of [A], before the blank line.
    EXPECT_EQ(dir.Read("s.ini"), "; keep me\n[A]\nx=10\nZ=3\r\n\n[B]\nY=2\n[New]\r\nK=4\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 0, path.c_str()), 10);
    EXPECT_EQ(GetPrivateProfileIntA("B", "Y", 0, path.c_str()), 2);
    EXPECT_EQ(GetPrivateProfileIntA("New", "K", 0, path.c_str()), 4);
}

TEST(Profile, GbkNamesAndBackslashPathsRoundTrip) {
    TempDir dir;
    std::string windowsStyle = dir.path() + "\\settings.ini";
    ASSERT_TRUE(WritePrivateProfileStringA(kKeysSection, kUpKey, "38", windowsStyle.c_str()));
    EXPECT_EQ(dir.Read("settings.ini"), std::string("[") + kKeysSection + "]\r\n" + kUpKey + "=38\r\n");
    EXPECT_EQ(GetPrivateProfileIntA(kKeysSection, kUpKey, 0, windowsStyle.c_str()), 38);
    // A byte that differs only above ASCII must not match.
    EXPECT_EQ(GetPrivateProfileIntA(kKeysSection, "\xC9\xCF\xD2\xC7", 0, windowsStyle.c_str()), 0);
}

TEST(Profile, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    dir.Write("s.ini", "[A]\nX=1\n");
    const std::string path = dir / "s.ini";
    // A folder nobody may write in, with a file anybody may: the replacement
    // cannot be made. The child drops root's privileges, so this bites in CI.
    ASSERT_EQ(chmod((dir / "s.ini").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // The result is inverted: 0 means the write failed as wanted, 1 that it went through.
    const int code =
        crash_kit::RunUnprivileged([&] { return WritePrivateProfileStringA("A", "X", "2", path.c_str()) ? 1 : 0; });
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(code, 0) << "the write must fail (100: privileges could not be dropped)";
    EXPECT_EQ(dir.Read("s.ini"), "[A]\nX=1\n");
    int files = 0;
    // A temporary file left behind by the failed replacement would make this count 2.
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(Platform, RandomGeneratorFollowsTheClassicSequence) {
    SeedRand(1);
    // The first values of the classic generator seeded with 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(Rand(), value);
    SeedRand(12345);
    int a = Rand();
    SeedRand(12345);
    EXPECT_EQ(Rand(), a);
    // While the override is on, seeding from the clock must yield 777 instead.
    SetRandSeedOverride(true, 777);
    SeedRandFromClock();
    EXPECT_EQ(RandState(), 777u);
    SetRandSeedOverride(false);
}

TEST(Platform, CurrentDirectoryOfAnyLength) {
    TempDir dir;
    std::string deep = dir.path();
    for (int i = 0; i < 12; ++i) deep += "/a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    ScopedChdir cd(deep);
    char small[100];
    // Twelve folders of 26 characters add 312, so 100 bytes cannot hold the path. The call then
    // returns the size needed with the terminator, and the second call returns the length without
    // it, hence needed - 1.
    uint32_t needed = GetCurrentDirectoryA(sizeof small, small);
    ASSERT_GT(needed, sizeof small);
    std::string buffer(needed, '\0');
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer.data()), needed - 1);
    EXPECT_EQ(std::string(buffer.c_str()), std::filesystem::current_path().string());
}

}  // namespace
