// Settings file: defaults on first run, reading back, clamping, saving.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform.h"
#include "engine/temp_dir.h"
#include "shell/settings.h"

namespace {

// Settings live in globals and in a file in the current folder, so both are fresh for each test.
// cd is declared after dir and is therefore undone first.
class Settings : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override { ResetSettingsState(); }
    // Joined with a backslash, the same form SettingsPath returns, because this path goes to the
    // Windows profile call.
    std::string Path() const { return dir.path() + "\\" + SETTINGS_FILE_NAME; }
};

// The expected bytes are split before Bomb because B is a hex digit and would otherwise be read as
// part of the escape in front of it.
TEST_F(Settings, FirstRunWritesTheTwelveDefaultsInOrder) {
    LoadSettings();
    const std::string text = dir.Read("按键设置.ini");
    // Section and key names are GBK bytes: 按键, 上移 ... 音频, 系统, 自动Bomb, 开始关卡.
    const std::string expected =
        "[\xB0\xB4\xBC\xFC]\n\xC9\xCF\xD2\xC6=38\n\xCF\xC2\xD2\xC6=40\n\xD7\xF3\xD2\xC6=37\n\xD3\xD2\xD2\xC6=39\n"
        "\xC9\xE4\xBB\xF7=90\n\xC1\xAC\xB7\xA2=67\nBomb=88\nHyper=16\n"
        "[\xD2\xF4\xC6\xB5]\nBGM=100\nSE=100\n"
        "[\xCF\xB5\xCD\xB3]\n\xD7\xD4\xB6\xAF" "Bomb=1\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=1\n";
    // Carriage returns and spaces are dropped so that the comparison does not depend on line
    // endings or on spacing around the equals sign.
    std::string normalised;
    for (char c : text)
        if (c != '\r' && c != ' ') normalised += c;
    // Blank lines between sections are the profile writer's business.
    std::string compact;
    // Drops a newline at the very start or right after another one, so "1\n\n[" becomes "1\n[".
    for (size_t i = 0; i < normalised.size(); ++i)
        if (!(normalised[i] == '\n' && (i == 0 || normalised[i - 1] == '\n'))) compact += normalised[i];
    EXPECT_EQ(compact, expected);

    // The array follows the order of the file, so index 6 is Bomb with 88.
    const int expectedKeys[8] = {38, 40, 37, 39, 90, 67, 88, 16};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(KeyBindings[i], expectedKeys[i]);
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(SeVolume, 100);
    EXPECT_EQ(AutoBombSetting, 1);
    EXPECT_EQ(StartStage, 1);
}

// The defaults are for a first run only. Once a file exists, a key missing from it reads as 0, and
// the sole correction is the upper limit on volumes: 250 becomes 100.
TEST_F(Settings, VolumesAboveHundredAreClampedOthersTakenAsRead) {
    dir.Write("按键设置.ini",
              "[\xD2\xF4\xC6\xB5]\r\nBGM=250\r\nSE=37\r\n[\xCF\xB5\xCD\xB3]\r\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=7\r\n"
              "[\xB0\xB4\xBC\xFC]\r\nBomb=-5\r\n");
    LoadSettings();
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(SeVolume, 37);
    EXPECT_EQ(StartStage, 7);        // checked when a game begins
    EXPECT_EQ(KeyBindings[6], -5);   // no lower clamp
    EXPECT_EQ(KeyBindings[0], 0);    // missing keys read as 0, not repaired
    EXPECT_EQ(AutoBombSetting, 0);
    // The call returns its default of -1 only when the key is absent, so loading has not added the
    // missing key to the file.
    EXPECT_EQ(GetPrivateProfileIntA("\xB0\xB4\xBC\xFC", "\xC9\xCF\xD2\xC6", -1, Path().c_str()), -1);
}

TEST_F(Settings, SaveWritesCurrentValuesThatLoadReadsBack) {
    LoadSettings();
    KeyBindings[4] = 65;
    SeVolume = 35;
    StartStage = 4;
    SaveSettings();
    // Without this reset the values would still be in memory and the check would pass even if
    // nothing had been saved.
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(KeyBindings[4], 65);
    EXPECT_EQ(SeVolume, 35);
    EXPECT_EQ(StartStage, 4);
    EXPECT_EQ(BgmVolume, 100);
}

// Each of the 12 folders adds 26 characters, 312 in all, so the path is over 300 whatever the
// temporary folder is called. No fixture is used here, so the test resets the settings itself.
TEST(SettingsPath, DeepDirectoryBeyondHundredCharacters) {
    TempDir dir;
    std::string deep = dir.path();
    for (int i = 0; i < 12; ++i) deep += "/a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    ScopedChdir cd(deep);
    const std::string path = SettingsPath();
    EXPECT_GT(path.size(), 300u);
    EXPECT_EQ(path, std::filesystem::current_path().string() + "\\" + SETTINGS_FILE_NAME);
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(StartStage, 1);
    // Looked up with a forward slash although SettingsPath uses a backslash: both must lead to the
    // same file.
    EXPECT_TRUE(std::filesystem::exists(deep + "/按键设置.ini"));
    ResetSettingsState();
}

}  // namespace
