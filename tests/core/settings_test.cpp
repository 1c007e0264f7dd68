// Settings file: defaults on first run, reading back, clamping, saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/settings.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

// Runs the settings code against a real file in a temporary working directory and checks both the
// file's bytes and the global variables that loading fills. Loading writes the file when there is
// none and otherwise reads it into the globals; saving writes the globals back. Those globals
// outlive each test, so they are reset before and after, and a reset between a save and a load
// proves that the values came from disk. The last test covers only the integer helpers and touches
// no file.
class Settings : public ::testing::Test {
protected:
    TempDir dir;
    // Must stay declared after dir: members are built in this order and destroyed in reverse, so
    // cd is built from an existing path and ends before dir does.
    ScopedChdir cd{dir.path()};
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override { ResetSettingsState(); }
    std::string Path() const { return dir.path() + "\\" + SETTINGS_FILE_NAME; }
};

TEST_F(Settings, FirstRunWritesTheTwelveDefaultsInOrder) {
    LoadSettings();
    const std::string text = dir.Read("按键设置.ini");
    // Section and key names are GBK bytes: 按键, 上移 ... 音频, 系统, 自动Bomb, 开始关卡.
    const std::string expected =
        "[\xB0\xB4\xBC\xFC]\n\xC9\xCF\xD2\xC6=38\n\xCF\xC2\xD2\xC6=40\n\xD7\xF3\xD2\xC6=37\n\xD3\xD2\xD2\xC6=39\n"
        "\xC9\xE4\xBB\xF7=90\n\xC1\xAC\xB7\xA2=67\nBomb=88\nHyper=16\n"
        "[\xD2\xF4\xC6\xB5]\nBGM=100\nSE=100\n"
        "[\xCF\xB5\xCD\xB3]\n\xD7\xD4\xB6\xAF"
        "Bomb=1\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=1\n";
    // Carriage returns and spaces are dropped so that line endings and padding around the equals
    // sign don't affect the comparison.
    std::string normalised;
    for (char c : text)
        if (c != '\r' && c != ' ') normalised += c;
    // Blank lines between sections are the profile writer's business.
    std::string compact;
    // Keeps a newline only when it follows some other character, so "\n\n[" becomes "\n[" and
    // leading blank lines vanish. The i == 0 test must come first, as it guards the i - 1 index.
    for (size_t i = 0; i < normalised.size(); ++i)
        if (!(normalised[i] == '\n' && (i == 0 || normalised[i - 1] == '\n'))) compact += normalised[i];
    EXPECT_EQ(compact, expected);

    // Array order is the order of the key lines in the file: index 4 is the fifth line, 90, and
    // index 6 is Bomb, 88.
    const int expectedKeys[8] = {38, 40, 37, 39, 90, 67, 88, 16};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(KeyBindings[i], expectedKeys[i]);
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(SeVolume, 100);
    EXPECT_EQ(AutoBombSetting, 1);
    EXPECT_EQ(StartStage, 1);
}

TEST_F(Settings, VolumesAboveHundredAreClampedOthersTakenAsRead) {
    dir.Write("按键设置.ini",
              "[\xD2\xF4\xC6\xB5]\r\nBGM=250\r\nSE=37\r\n[\xCF\xB5\xCD\xB3]\r\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=7\r\n"
              "[\xB0\xB4\xBC\xFC]\r\nBomb=-5\r\n");
    LoadSettings();
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(SeVolume, 37);
    EXPECT_EQ(StartStage, 7);  // checked when a game begins
    // Bindings no key gives (-5, a missing key's 0) are played with their
    // defaults; the file keeps its text.
    EXPECT_EQ(KeyBindings[6], 88);
    EXPECT_EQ(KeyBindings[0], 38);
    // A key missing from an existing file reads as 0, not as the 1 that a first run writes.
    EXPECT_EQ(AutoBombSetting, 0);
    // The -1 passed as fallback comes back only because the key is still absent, so loading did
    // not add the default it plays with.
    EXPECT_EQ(GetPrivateProfileIntA("\xB0\xB4\xBC\xFC", "\xC9\xCF\xD2\xC6", -1, Path().c_str()), -1);
    EXPECT_EQ(GetPrivateProfileIntA("\xB0\xB4\xBC\xFC", "Bomb", -1, Path().c_str()), -5);
}

TEST_F(Settings, SaveWritesCurrentValuesThatLoadReadsBack) {
    LoadSettings();
    // All three values differ from the defaults (90, 100 and 1), so a load that fell back to
    // defaults would fail below.
    KeyBindings[4] = 65;
    SeVolume = 35;
    StartStage = 4;
    SaveSettings();
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(KeyBindings[4], 65);
    EXPECT_EQ(SeVolume, 35);
    EXPECT_EQ(StartStage, 4);
    EXPECT_EQ(BgmVolume, 100);
}

// The what text becomes the test name's suffix, so it must be unique and use only letters, digits
// or underscores. The file text ends at its first zero byte.
struct LockedOutCase {
    const char* what;
    const char* file;
};

class LockedOut : public Settings, public ::testing::WithParamInterface<LockedOutCase> {};

// A garbled file, one re-saved as UTF-8 (its GBK names no longer match), one
// with a binding beyond any key: every binding is still one a key can press.
TEST_P(LockedOut, BindingsMatchingNoKeyPlayWithTheirDefaultsAndTheFileIsKept) {
    dir.Write("按键设置.ini", GetParam().file);
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    const int defaults[8] = {38, 40, 37, 39, 90, 67, 88, 16};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(KeyBindings[i], defaults[i]) << i;
    EXPECT_EQ(dir.Read("按键设置.ini"), GetParam().file);
    size_t lines = 0;
    // Counts occurrences by searching again one past each hit. One message must cover the whole
    // load, however many bindings were replaced.
    for (size_t at = log.find("binds no key"); at != std::string::npos; at = log.find("binds no key", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("until the options are saved"), std::string::npos) << log;
}

// In the last case only one binding, 300, is out of range; the others already hold their defaults,
// so replacing that one with 90 gives the full default table.
INSTANTIATE_TEST_SUITE_P(
    Settings, LockedOut,
    ::testing::Values(LockedOutCase{"garbled", "\xB0\xB4\xBC\xFC]\n\xC9\xCF\xD2\xC6=\xA3\xB3\xA3\xB8\n~~~~\x01\x02\n"},
                      LockedOutCase{"utf8", "[按键]\r\n上移=38\r\n下移=40\r\n左移=37\r\n右移=39\r\n射击=90\r\n"},
                      LockedOutCase{"beyond",
                                    "[\xB0\xB4\xBC\xFC]\r\n\xC9\xCF\xD2\xC6=38\r\n\xCF\xC2\xD2\xC6=40\r\n"
                                    "\xD7\xF3\xD2\xC6=37\r\n\xD3\xD2\xD2\xC6=39\r\n\xC9\xE4\xBB\xF7=300\r\n"
                                    "\xC1\xAC\xB7\xA2=67\r\nBomb=88\r\nHyper=16\r\n"}),
    [](const ::testing::TestParamInfo<LockedOutCase>& info) { return std::string(info.param.what); });

TEST_F(Settings, ReadOnlyGarbledFileGivesDefaultBindingsAndStaysUntouched) {
    const std::string text = "garbage \xFF\xFE not a settings file\n";
    dir.Write("按键设置.ini", text);
    ASSERT_EQ(chmod((dir / "按键设置.ini").c_str(), 0444), 0);
    testing::internal::CaptureStderr();
    LoadSettings();
    KeyBindings[4] = 65;
    // Saving twice shows that the read-only message is not repeated.
    SaveSettings();
    SaveSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KeyBindings[0], 38);
    EXPECT_EQ(KeyBindings[7], 16);
    EXPECT_EQ(dir.Read("按键设置.ini"), text);
    // Equal first and last positions mean one occurrence or none; the next check rules out none.
    EXPECT_EQ(log.find("binds no key"), log.rfind("binds no key")) << log;
    EXPECT_NE(log.find("binds no key"), std::string::npos) << log;
    EXPECT_EQ(log.find("read-only"), log.rfind("read-only")) << log;
    EXPECT_NE(log.find("read-only"), std::string::npos) << log;
}

TEST(SettingsPath, DeepDirectoryBeyondHundredCharacters) {
    TempDir dir;
    std::string deep = dir.path();
    // Each pass adds 26 characters, so twelve add 312 and the path exceeds 300 whatever the
    // temporary directory's length.
    for (int i = 0; i < 12; ++i) deep += "/a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    ScopedChdir cd(deep);
    const std::string path = SettingsPath();
    EXPECT_GT(path.size(), 300u);
    EXPECT_EQ(path, std::filesystem::current_path().string() + "\\" + SETTINGS_FILE_NAME);
    // No fixture here, so the test resets the globals itself at both ends.
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(StartStage, 1);
    EXPECT_TRUE(std::filesystem::exists(deep + "/按键设置.ini"));
    ResetSettingsState();
}

// The arithmetic every screen does on a volume read from the file: plain int
// arithmetic wherever that does not overflow, held at the int range elsewhere.
TEST(SettingsArithmetic, PercentOfAnyValueNeverOverflows) {
    constexpr int lowest = -2147483647 - 1, highest = 2147483647;
    EXPECT_EQ(ScalePercent(50, 10), 5);
    EXPECT_EQ(ScalePercent(35, 100), 35);
    EXPECT_EQ(ScalePercent(-7, 50), -3);  // toward zero, as int division
    // The product, -2147483700, is below the int range although the result fits, so the
    // multiplication needs a wider type or an equivalent.
    EXPECT_EQ(ScalePercent(-21474837, 100), -21474837);
    EXPECT_EQ(ScalePercent(-21474837, 99), -21260088);
    EXPECT_EQ(ScalePercent(lowest, 100), lowest);
    EXPECT_EQ(ScalePercent(lowest, 101), lowest);
    // The exact result, 2147483648, is one above highest, so it is held there.
    EXPECT_EQ(ScalePercent(lowest, -100), highest);
    EXPECT_EQ(ScalePercent(highest, 100000), highest);
    // Held where the file's reading saturates: -2147483647 and 2147483647.
    EXPECT_EQ(SaturatingAdd(lowest + 2, -5), lowest + 1);
    // The floor is lowest + 1, so adding a negative amount to lowest itself gives a result one
    // higher.
    EXPECT_EQ(SaturatingAdd(lowest, -5), lowest + 1);
    EXPECT_EQ(SaturatingAdd(highest, 1), highest);
    EXPECT_EQ(SaturatingAdd(3, -5), -2);
}

}  // namespace
