// Runs the whole program through the headless engine in a scratch folder,
// one frame at a time, with keys pressed by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/state.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "tools/replay/replay.h"

// Every picture the game loads, so texture counts mean something.
inline const char* const ALL_PICTURES[] = {
    "logo.png",      "bullet1.png",   "bullet2.png",    "bullet3.png",    "bullet4.png",    "bullet5.png",
    "color.png",     "enemy1.png",    "fog.png",        "font1.png",      "font2.png",      "font3.png",
    "bomb.png",      "laser.png",     "font6.png",      "font7.png",      "font8.png",      "stageclear.png",
    "player1.png",   "player2.png",   "player2b.png",   "shadow.png",     "slowmode.png",   "window.png",
    "particles.png", "enemy2.png",    "fire.png",       "bullet6.png",    "bullet7.png",    "titlechose.png",
    "chose2.png",    "title.jpg",     "chose3.png",     "menuchose.png",  "backam1.jpg",    "backam2.jpg",
    "backam3.jpg",   "backam4.jpg",   "stage2ba.jpg",   "stage2ba2.jpg",  "stage2boss.png", "stage3ba.jpg",
    "stage3ba2.png", "stage3ba3.png", "stage3ba4.png",  "stage3boss.png", "stage4boss.png", "stage5ba.jpg",
    "stage5ba2.png", "stage5ba3.jpg", "stage5ba4.png",  "stage5ba5.jpg",  "stage5boss.png", "stage6ba.jpg",
    "stage6ba2.png", "stage6ba3.jpg", "stage6boss.png", "finalboss.png",  "stage7boss.png", "truebossback.jpg",
    "talklist.png",  "staff.png",
};

// A 2 x 2 white picture; the decoder goes by content, so .jpg names take it too.
inline const std::string TINY_PNG(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06"
    "\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x05\x0c\x30\x06\x00\x8f"
    "\x82\x0f\xf1\x3c\xa5\x56\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    71);

class ProgramTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    bool running = false;
    bool ended = false;

    void SetUp() override {
        cd = std::make_unique<ScopedChdir>(dir.path());
        ResetAllGameState();
        Engine_SelectBackend(Backend::Headless);
        Engine_SetFrameHook(nullptr);
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
    }
    void TearDown() override {
        if (running) GameShutDown();
        ResetAllGameState();
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
        SetRandSeedOverride(false);
        cd.reset();
    }

    void WritePictures() {
        std::filesystem::create_directories(dir.path() + "/Graphics");
        for (const char* name : ALL_PICTURES) dir.Write(std::string("Graphics/") + name, TINY_PNG);
    }
    void Start() {
        ASSERT_TRUE(GameStartUp());
        running = true;
    }
    // Runs n frames; stops early (and remembers) when the program ends.
    void Step(int n = 1) {
        for (int i = 0; i < n && !ended; ++i) ended = headless::Step();
    }
    // Holds the key for one frame, then releases it for one frame.
    void Press(int vk) {
        Engine_SetKey(vk, true);
        Step();
        Engine_SetKey(vk, false);
        Step();
    }
    // Past the logo sequence, with the main menu settled.
    void ToTitle() {
        Step(260);
        ASSERT_EQ(GameMode, 0);
    }
    void StartGame() {
        ToTitle();
        Press(13);
        Press(13);
        Press(13);
        ASSERT_EQ(GameMode, 10);
    }
};

// Runs the scripted runner in this process, the game reset before and after
// so that no state leaks into the next test; returns its output.
inline std::string RunReplayInProcess(const ReplayOptions& options) {
    std::ostringstream out, err;
    ScopedChdir back(std::filesystem::current_path().string());
    ResetAllGameState();
    EXPECT_EQ(RunReplay(options, out, err), 0) << err.str();
    ResetAllGameState();
    return out.str();
}
