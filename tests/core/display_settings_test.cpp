// Display and comfort settings: their own sections of the settings file,
// beside the twelve settings and never changing them.
#include <gtest/gtest.h>

#include <string>

#include "core/display_settings.h"
#include "core/pad_settings.h"
#include "core/settings.h"
#include "support/fake_engine.h"
#include "support/temp_dir.h"

namespace {

// Each test writes raw bytes to the settings file or lets a first load create it, calls the loader
// and saver, then checks the setting globals, the captured log and the bytes left on disk. The
// working directory is moved into a temporary one, so the relative file name stays inside it.
// Settings are process-wide state, which is why they are reset on both sides of every test;
// otherwise one test's values would show up as another's defaults.
class DisplaySettings : public ::testing::Test {
protected:
    TempDir dir;
    // Must stay declared after dir: members are built in declaration order, and this one needs the
    // path.
    ScopedChdir cd{dir.path()};
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override { ResetSettingsState(); }
    std::string File() const { return dir.Read("按键设置.ini"); }
};

// The twelve settings as written on a first start (GBK names).
const char* const TWELVE_DEFAULTS =
    "[\xB0\xB4\xBC\xFC]\r\n\xC9\xCF\xD2\xC6=38\r\n\xCF\xC2\xD2\xC6=40\r\n\xD7\xF3\xD2\xC6=37\r\n"
    "\xD3\xD2\xD2\xC6=39\r\n\xC9\xE4\xBB\xF7=90\r\n\xC1\xAC\xB7\xA2=67\r\nBomb=88\r\nHyper=16\r\n"
    "[\xD2\xF4\xC6\xB5]\r\nBGM=100\r\nSE=100\r\n"
    "[\xCF\xB5\xCD\xB3]\r\n\xD7\xD4\xB6\xAF"
    "Bomb=1\r\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=1\r\n";

void ExpectDefaults() {
    EXPECT_EQ(DisplayFullscreen, 0);
    EXPECT_EQ(DisplayScale, SCALE_FIT_SHARP);
    EXPECT_EQ(DisplayVSync, 0);
    EXPECT_EQ(DisplayFrameCounter, 0);
    EXPECT_EQ(ComfortDimming, 0);
    EXPECT_EQ(ComfortHitBox, HITBOX_ALWAYS);
    EXPECT_EQ(ComfortFlashes, FLASHES_FULL);
}

TEST_F(DisplaySettings, AFileWithoutTheSectionsReadsAsDefaultsAndSavingLeavesItToTheTwelve) {
    dir.Write("按键设置.ini", TWELVE_DEFAULTS);
    testing::internal::CaptureStderr();
    LoadSettings();
    SaveSettings();
    // An empty log matters here: missing sections are normal and must not be reported like damaged
    // values.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectDefaults();
    EXPECT_EQ(File(), TWELVE_DEFAULTS);
}

TEST_F(DisplaySettings, SavedSectionsFollowTheTwelveKeysByteForByte) {
    LoadSettings();
    // No file was written beforehand, so this load is a first start; the bytes it leaves are the
    // prefix that the later saves must keep.
    const std::string twelve = File();
    DisplayFullscreen = 1;
    DisplayScale = SCALE_INTEGER;
    DisplayVSync = 1;
    DisplayFrameCounter = 1;
    ComfortDimming = 50;
    ComfortHitBox = HITBOX_WHILE_SLOW;
    ComfortFlashes = FLASHES_SOFT;
    SaveSettings();
    const std::string saved = File();
    // Guards the substr below, which throws if its start lies past the end of the string.
    ASSERT_GE(saved.size(), twelve.size());
    EXPECT_EQ(saved.substr(0, twelve.size()), twelve);
    EXPECT_EQ(saved.substr(twelve.size()),
              "[Display]\r\nFullscreen=1\r\nScale=1\r\nVSync=1\r\nFrameCounter=1\r\n"
              "[Comfort]\r\nDimming=50\r\nHitBox=1\r\nFlashes=1\r\n");

    // Clears the values from memory, so that the checks below can only pass on what the file
    // holds.
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(DisplayFullscreen, 1);
    EXPECT_EQ(DisplayScale, SCALE_INTEGER);
    EXPECT_EQ(DisplayVSync, 1);
    EXPECT_EQ(DisplayFrameCounter, 1);
    EXPECT_EQ(ComfortDimming, 50);
    EXPECT_EQ(ComfortHitBox, HITBOX_WHILE_SLOW);
    EXPECT_EQ(ComfortFlashes, FLASHES_SOFT);
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(KeyBindings[BIND_HYPER], 16);

    // Back to the defaults: the sections stay, with the defaults in them.
    ResetStateGroup(DisplaySettingsState);
    LoadSettings();
    // The load has just brought the saved values back, so Fullscreen is the one setting that
    // differs in this save.
    DisplayFullscreen = 0;
    SaveSettings();
    EXPECT_EQ(File().substr(0, twelve.size()), twelve);
    EXPECT_NE(File().find("[Display]\r\nFullscreen=0\r\n"), std::string::npos);
}

// One bad line and its traces: what becomes the test's name suffix, and named is text the log must
// contain.
struct DamagedCase {
    const char* what;
    const char* line;  // in [Display] or [Comfort]
    const char* named;
};
class DamagedValue : public DisplaySettings, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedValue, ReadsAsItsDefaultAndIsNamedInTheLog) {
    // Good values stand on both sides of the bad line, Scale before it and Flashes in the section
    // after it. A reader that stopped at the damage, or dropped the whole file, would lose one of
    // them.
    dir.Write("按键设置.ini", std::string(TWELVE_DEFAULTS) + "[Display]\r\nScale=1\r\n" + GetParam().line +
                                  "\r\n[Comfort]\r\nFlashes=1\r\n");
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(GetParam().named), std::string::npos) << log;
    // The damaged key reads as its default, its neighbours as written.
    EXPECT_EQ(DisplayScale, SCALE_INTEGER);
    EXPECT_EQ(ComfortFlashes, FLASHES_SOFT);
    // Bad values are neither cut short nor clamped: VSync=1x must not read as 1, and Fullscreen=2
    // must not become 1. The key that a case leaves out is 0 anyway, so both checks hold for each
    // case.
    EXPECT_EQ(DisplayFullscreen, 0);
    EXPECT_EQ(DisplayVSync, 0);
    EXPECT_EQ(ComfortDimming, 0);
    EXPECT_EQ(StartStage, 1);
}

INSTANTIATE_TEST_SUITE_P(DisplaySettings, DamagedValue,
                         ::testing::Values(DamagedCase{"word", "Fullscreen=yes", "Fullscreen=yes"},
                                           DamagedCase{"trailing", "VSync=1x", "VSync=1x"},
                                           DamagedCase{"beyond", "Fullscreen=2", "Fullscreen=2"},
                                           DamagedCase{"negative", "VSync=-1", "VSync=-1"},
                                           DamagedCase{"empty", "Fullscreen=", "Fullscreen="},
                                           DamagedCase{"huge", "VSync=99999999999999999999", "VSync=9999"}),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             // GoogleTest builds the test name from this, so each what must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.what);
                         });

TEST_F(DisplaySettings, DimmingAboveSeventyFivePercentIsDamage) {
    dir.Write("按键设置.ini", std::string(TWELVE_DEFAULTS) + "[Comfort]\r\nDimming=80\r\n");
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    // Falls back to 0 instead of being clamped to 75. The drawing side differs: BackdropDimAlpha
    // treats an 80 already in memory like 75.
    EXPECT_EQ(ComfortDimming, 0);
    EXPECT_NE(log.find("Dimming=80"), std::string::npos) << log;
}

// The fake engine's window reports fullscreen (HGE_WINDOWED false), as after Alt+Enter.
TEST_F(DisplaySettings, AnAltEnterToFullscreenIsRememberedBesideTheTwelveKeys) {
    dir.Write("按键设置.ini", TWELVE_DEFAULTS);
    LoadSettings();
    FakeEngine engine;
    // No SaveSettings call follows, so this call has to both set DisplayFullscreen and write the
    // file.
    KeepFullscreenChoice();
    EXPECT_EQ(DisplayFullscreen, 1);
    const std::string saved = File();
    EXPECT_EQ(saved.substr(0, std::string(TWELVE_DEFAULTS).size()), TWELVE_DEFAULTS);
    EXPECT_NE(saved.find("[Display]\r\nFullscreen=1\r\n"), std::string::npos) << saved;

    // The next start opens the window fullscreen.
    ResetSettingsState();
    // The reset has dropped the 1 from memory and nothing calls LoadSettings, so this call must
    // restore it by itself.
    ApplyDisplaySettingsAtStart();
    EXPECT_EQ(DisplayFullscreen, 1);
}

TEST_F(DisplaySettings, TheFrameCounterIsHiddenForPlayersAndShownInTheTools) {
    LoadSettings();
    EXPECT_FALSE(FrameCounterShown());
    DisplayFrameCounter = 1;
    EXPECT_TRUE(FrameCounterShown());
    DisplayFrameCounter = 0;
    // Overrides the setting, which is 0 at this point.
    FrameCounterAlways = true;
    EXPECT_TRUE(FrameCounterShown());
    FrameCounterAlways = false;
}

// What the comfort settings ask of the drawing, from their documented steps:
// dimming in percent of full black, a third of a softened flash's alpha.
TEST_F(DisplaySettings, ComfortValuesAsTheDrawingUsesThem) {
    // The alpha is percent * 255 / 100 rounded down: 25 gives 63.75, so 63, and 75 gives 191.25,
    // so 191. Out-of-range values are clamped to 0..75 first, so -5 gives 0 and 80 gives 191.
    const struct { int percent, alpha; } dims[] = {{0, 0}, {25, 63}, {50, 127}, {75, 191}, {-5, 0}, {80, 191}};
    for (const auto& d : dims) {
        ComfortDimming = d.percent;
        EXPECT_EQ(BackdropDimAlpha(), d.alpha) << d.percent;
    }

    const struct {
        int setting;
        bool slow, shown;
    } markers[] = {{HITBOX_ALWAYS, false, true},
                   {HITBOX_ALWAYS, true, true},
                   {HITBOX_WHILE_SLOW, false, false},
                   {HITBOX_WHILE_SLOW, true, true}};
    for (const auto& m : markers) {
        ComfortHitBox = m.setting;
        EXPECT_EQ(HitBoxMarkerShown(m.slow), m.shown) << m.setting << " " << m.slow;
    }

    const struct {
        int setting;
        // Colours carry alpha in the top byte. Softening divides it by three, rounding down, and
        // leaves the other bytes alone: 0xFF is 255, giving 85 or 0x55; 0xFD is 253, giving 84 or
        // 0x54; 2 gives 0.
        uint32_t in, out;
    } flashes[] = {{FLASHES_FULL, 0xFF123456, 0xFF123456},
                   {FLASHES_SOFT, 0xFF123456, 0x55123456},
                   {FLASHES_SOFT, 0xFDFFFFFF, 0x54FFFFFF},
                   {FLASHES_SOFT, 0x02FFFFFF, 0x00FFFFFF}};
    for (const auto& f : flashes) {
        ComfortFlashes = f.setting;
        EXPECT_EQ(FlashColour(f.in), f.out) << std::hex << f.in;
    }
}

}  // namespace
