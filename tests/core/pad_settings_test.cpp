// The settings file's [Pad] section: pad bindings beside the twelve settings.
#include <gtest/gtest.h>

#include <string>

#include "core/display_settings.h"
#include "core/pad_settings.h"
#include "core/settings.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

// The twelve settings at their defaults, as the game first writes them.
const std::string kTwelve =
    "[\xB0\xB4\xBC\xFC]\r\n\xC9\xCF\xD2\xC6=38\r\n\xCF\xC2\xD2\xC6=40\r\n\xD7\xF3\xD2\xC6=37\r\n\xD3\xD2\xD2\xC6=39\r\n"
    "\xC9\xE4\xBB\xF7=90\r\n\xC1\xAC\xB7\xA2=67\r\nBomb=88\r\nHyper=16\r\n"
    "[\xD2\xF4\xC6\xB5]\r\nBGM=100\r\nSE=100\r\n"
    "[\xCF\xB5\xCD\xB3]\r\n\xD7\xD4\xB6\xAF"
    "Bomb=1\r\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=1\r\n";

// up down left right shot rapid bomb hyper
const int kDefaults[8] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y};

class PadSettings : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override {
        ResetSettingsState();
        LoadPadSettings("");
    }
    std::string Load(const std::string& file) {
        dir.Write("按键设置.ini", file);
        testing::internal::CaptureStderr();
        LoadSettings();
        return testing::internal::GetCapturedStderr();
    }
};

struct PadCase {
    const char* what;
    std::string pad;  // the [Pad] section, appended to the twelve
    int expected[8];
    const char* log;  // "" no pad line in the log
};

class PadSection : public PadSettings, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadSection, ReadsBindingsOrPlaysTheDefaultsNamingTheLine) {
    const PadCase& c = GetParam();
    const std::string log = Load(kTwelve + c.pad);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PadBindings[i], c.expected[i]) << i;
    if (*c.log)
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("pad"), std::string::npos) << log;
    // The twelve are read as they always were.
    EXPECT_EQ(KeyBindings[BIND_SHOT], 90);
}

INSTANTIATE_TEST_SUITE_P(
    Pad, PadSection,
    ::testing::Values(PadCase{"none", "", {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y}, ""},
                      PadCase{"rebound",
                              "[Pad]\r\nshot = RB\r\nBOMB=lb\r\n; a comment\r\n\r\nhyper=START\r\n",
                              {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_RB, PAD_X, PAD_LB, PAD_START},
                              ""},
                      // Line 16 is the section's first: the twelve take 15 lines.
                      PadCase{"unknown_button",
                              "[Pad]\r\nshot=RB\r\nbomb=Q\r\n",
                              {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y},
                              "line 18, \"bomb=Q\", is no pad binding; playing with the pad defaults"},
                      PadCase{"unknown_binding",
                              "[Pad]\r\njump=A\r\n",
                              {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y},
                              "line 17, \"jump=A\", is no pad binding"},
                      PadCase{"garbled",
                              "[Pad]\n\xC9\xE4\xBB\xF7\x01\x02\n",
                              {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y},
                              "line 17, "}),
    [](const ::testing::TestParamInfo<PadCase>& info) { return std::string(info.param.what); });

// The twelve keep their bytes; a [Pad] section gets every binding, its own
// lines first where they were; a file without one gains none.
TEST_F(PadSettings, SavingKeepsTheTwelveByteForByte) {
    std::string expected = kTwelve;
    expected.replace(expected.find("=90"), 3, "=65");
    struct {
        std::string pad, saved;
    } cases[] = {
        {"", ""},
        {"[Pad]\r\nshot=RB\r\n",
         "[Pad]\r\nshot=RB\r\nup=UP\r\ndown=DOWN\r\nleft=LEFT\r\nright=RIGHT\r\nrapid=X\r\nbomb=B\r\nhyper=Y\r\n"},
    };
    for (const auto& c : cases) {
        Load(kTwelve + c.pad);
        KeyBindings[BIND_SHOT] = 65;
        SaveSettings();
        EXPECT_EQ(dir.Read("按键设置.ini"), expected + c.saved) << c.pad;
    }
}

TEST_F(PadSettings, EachControlHoldsTheKeyOfTheBindingItDrives) {
    Load(kTwelve + "[Pad]\r\nhyper=RB\r\n");
    KeyBindings[BIND_BOMB] = 66;
    ApplyPadBindings();
    const int* keys = Engine_Control().padKeys;
    // up down left right A B X Y LB RB START BACK
    const int expected[PAD_CONTROL_COUNT] = {38, 40, 37, 39, 90, 66, 67, 0, 0, 16, 27, 0};
    for (int c = 0; c < PAD_CONTROL_COUNT; ++c) EXPECT_EQ(keys[c], expected[c]) << PadControlName(c);
    for (int i = 0; i < 8; ++i) PadBindings[i] = kDefaults[i];
    ApplyPadBindings();
}

}  // namespace
