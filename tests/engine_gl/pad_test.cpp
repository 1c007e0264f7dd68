// Game controllers through the windowed backend, on SDL's virtual pad: each
// pad run must end in the state of the same run made with keys (played
// headless, which ends as the windowed backend does), and that run must
// differ from one where nothing is pressed, so the pad really did something.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "core/state.h"
#include "engine/backend.h"
#include "shell/game_state.h"
#include "tools/replay/replay.h"

namespace {

namespace fs = std::filesystem;

// Title, difficulty, ship: the game is in play from frame 700.
const char* const kStart = "600 601 ENTER\n650 651 ENTER\n700 701 ENTER\n";

struct Outcome {
    std::string hash;
    std::string state;
    std::string settings;  // the settings file at the end
};

Outcome RunScript(const std::string& name, const std::string& script, int frames, Backend backend,
                  std::function<void(int)> beforeFrame = nullptr) {
    const std::string dir = ::testing::TempDir() + "kl_pad_" + std::to_string(getpid()) + "_" + name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    { std::ofstream(dir + "/input.txt") << script; }
    ResetAllGameState();
    ReplayOptions o;
    o.workdir = dir;
    o.frames = frames;
    o.inputFile = dir + "/input.txt";
    o.hasSeed = true;
    o.seed = 3;
    o.backend = backend;
    o.printState = true;
    o.beforeFrame = std::move(beforeFrame);
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(o, out, err), 0) << err.str();
    ResetAllGameState();
    Outcome outcome;
    {
        std::ifstream in(dir + "/\xE6\x8C\x89\xE9\x94\xAE\xE8\xAE\xBE\xE7\xBD\xAE.ini", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        outcome.settings = bytes.str();
    }
    fs::remove_all(dir, ec);
    std::smatch m;
    const std::string text = out.str();
    outcome.state = text;
    if (std::regex_search(text, m, std::regex("StateHash=([0-9a-f]+)"))) outcome.hash = m[1];
    return outcome;
}

std::string Field(const Outcome& o, const std::string& name) {
    std::smatch m;
    if (std::regex_search(o.state, m, std::regex("\n" + name + "=([^\n]*)"))) return m[1];
    return "";
}

struct PadCase {
    const char* name;
    std::string keys;  // after kStart
    std::string pad;   // the whole pad script
    int frames;
    const char* field;  // a value the press must change ("" none)
};

class PadPlay : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadPlay, PadEndsWhereTheKeysDo) {
    const PadCase& c = GetParam();
    const Outcome idle = RunScript(std::string(c.name) + "_idle", kStart, c.frames, Backend::Headless);
    const Outcome keys = RunScript(std::string(c.name) + "_keys", kStart + c.keys, c.frames, Backend::Headless);
    const Outcome pad = RunScript(std::string(c.name) + "_pad", c.pad, c.frames, Backend::Sdl);
    ASSERT_FALSE(keys.hash.empty());
    EXPECT_NE(keys.hash, idle.hash) << "the keys changed nothing";
    if (*c.field) {
        EXPECT_NE(Field(keys, c.field), Field(idle, c.field)) << c.field;
    }
    EXPECT_EQ(pad.hash, keys.hash) << pad.state;
}

INSTANTIATE_TEST_SUITE_P(
    VirtualPad, PadPlay,
    ::testing::Values(
        // The d-pad moves as the arrows do, and A confirms in the menus.
        PadCase{"dpad", "800 860 LEFT\n870 900 UP\n910 960 RIGHT DOWN\n",
                "600 601 PAD_A\n650 651 PAD_A\n700 701 PAD_A\n800 860 PAD_LEFT\n870 900 PAD_UP\n"
                "910 960 PAD_RIGHT PAD_DOWN\n",
                970, "PlayerX"},
        // The left stick, pushed all the way, moves as the d-pad does.
        PadCase{"stick", "800 860 LEFT\n870 900 UP\n910 960 RIGHT DOWN\n",
                std::string(kStart) + "800 860 STICK_LEFT\n870 900 STICK_UP\n910 960 STICK_RIGHT STICK_DOWN\n", 970,
                "PlayerY"},
        // A shoots, X is rapid fire, B fires a Bomb, Y asks for Hyper.
        PadCase{"buttons", "780 840 Z\n850 900 C\n1000 1001 X\n1020 1021 SHIFT\n",
                std::string(kStart) + "780 840 PAD_A\n850 900 PAD_X\n1000 1001 PAD_B\n1020 1021 PAD_Y\n", 1030,
                "Bombs"},
        // Start pauses.
        PadCase{"start", "800 801 ESCAPE\n", std::string(kStart) + "800 801 PAD_START\n", 830, "PauseState"},
        // A pad plugged in mid-game moves the ship at once; pulling it out
        // pauses as losing the focus does.
        PadCase{"hotplug", "860 900 LEFT\n950 950 UNFOCUSED\n",
                std::string(kStart) + "1 859 PAD_UNPLUGGED\n860 900 PAD_LEFT\n950 950 PAD_UNPLUGGED\n", 980,
                "PauseState"}),
    [](const ::testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

// The stick held just on the edge of its dead zone (11000 of 32767) leaves
// the ship where it was; one step past the edge moves it as the arrow does.
TEST(VirtualPadStick, OnTheDeadZonesEdgeStaysOnePastMoves) {
    // The script names the pad so it is plugged in; its Back button does nothing in play.
    const std::string pad = std::string(kStart) + "1 1 PAD_BACK\n";
    const Outcome idle = RunScript("stick_idle", kStart, 870, Backend::Headless);
    const Outcome keys = RunScript("stick_keys", std::string(kStart) + "800 860 LEFT\n", 870, Backend::Headless);
    ASSERT_NE(Field(keys, "PlayerX"), Field(idle, "PlayerX"));
    struct {
        int x;
        const Outcome& expected;
    } const cases[] = {{-11000, idle}, {-11001, keys}};
    for (const auto& c : cases) {
        const Outcome stick = RunScript("stick_" + std::to_string(-c.x), pad, 870, Backend::Sdl, [&](int frame) {
            if (frame >= 800 && frame <= 860) Engine_SetVirtualPadStick(c.x, 0);
        });
        EXPECT_EQ(Field(stick, "PlayerX"), Field(c.expected, "PlayerX")) << c.x;
        EXPECT_EQ(stick.hash, c.expected.hash) << c.x;
    }
}

// Options, KEY CONFIG, down to the shot, Enter, then a pad button: the shot
// is bound to that button, saved in the [Pad] section on leaving the options,
// and the twelve settings are written as a keyboard player's are.
TEST(VirtualPadKeyConfig, BindsAPadButtonAndKeepsTheTwelve) {
    const std::string menus =
        "300 301 DOWN\n340 341 DOWN\n380 381 ENTER\n420 421 ENTER\n440 441 DOWN\n450 451 DOWN\n"
        "460 461 DOWN\n470 471 DOWN\n490 491 ENTER\n560 561 ESCAPE\n600 601 ESCAPE\n";
    const Outcome keys = RunScript("keyconfig_keys", menus + "520 521 65\n", 640, Backend::Headless);
    const Outcome pad = RunScript("keyconfig_pad", menus + "520 521 PAD_RB\n", 640, Backend::Sdl);
    ASSERT_NE(keys.settings.find("=65"), std::string::npos) << keys.settings;  // A bound as a key
    EXPECT_EQ(keys.settings.find("[Pad]"), std::string::npos) << keys.settings;
    const size_t section = pad.settings.find("[Pad]");
    ASSERT_NE(section, std::string::npos) << pad.settings;
    EXPECT_NE(pad.settings.find("shot=RB", section), std::string::npos) << pad.settings;
    EXPECT_NE(pad.settings.find("bomb=B", section), std::string::npos) << pad.settings;
    // The twelve as the game writes them untouched: the shot still on Z.
    std::string twelve = keys.settings;
    twelve.replace(twelve.find("=65"), 3, "=90");
    EXPECT_EQ(pad.settings.substr(0, twelve.size()), twelve);
}

// Options, up to DISPLAY, A, down to DIMMING, right twice, B twice: the
// page is worked with the pad through the same menu latches as the keys, and
// leaving it saves the [Comfort] section after the twelve, as the keys do.
TEST(VirtualPadDisplayPage, StepsDimmingAndSavesItAsTheKeysDo) {
    const std::string keys =
        "300 301 DOWN\n340 341 DOWN\n380 381 ENTER\n420 421 UP\n440 441 ENTER\n460 461 DOWN\n470 471 DOWN\n"
        "480 481 DOWN\n490 491 DOWN\n500 501 RIGHT\n510 511 RIGHT\n530 531 ESCAPE\n560 561 ESCAPE\n";
    const std::string pad =
        "300 301 PAD_DOWN\n340 341 PAD_DOWN\n380 381 PAD_A\n420 421 PAD_UP\n440 441 PAD_A\n460 461 PAD_DOWN\n"
        "470 471 PAD_DOWN\n480 481 PAD_DOWN\n490 491 PAD_DOWN\n500 501 PAD_RIGHT\n510 511 PAD_RIGHT\n"
        "530 531 PAD_B\n560 561 PAD_B\n";
    const Outcome byKeys = RunScript("display_keys", keys, 600, Backend::Headless);
    const Outcome byPad = RunScript("display_pad", pad, 600, Backend::Sdl);
    EXPECT_NE(byKeys.settings.find("[Comfort]\r\nDimming=50\r\n"), std::string::npos) << byKeys.settings;
    EXPECT_EQ(byPad.settings, byKeys.settings);
}

}  // namespace
