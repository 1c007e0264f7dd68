// Runs the whole program headless in a scratch folder holding stand-in
// pictures and music, so menus, the pause screen and the HUD can be driven by
// keys and read back from the quads of the frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/state.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace kltest {

constexpr int VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;
constexpr int SHEET = 256;  // side of every stand-in picture

// Source rectangle of a quad drawn from a SHEET x SHEET picture.
struct SrcRect {
    float x, y, w, h;
};
inline SrcRect SourceOf(const hgeQuad& q) {
    const float left = std::fmin(q.v[0].tx, q.v[1].tx), right = std::fmax(q.v[0].tx, q.v[1].tx);
    const float top = std::fmin(q.v[0].ty, q.v[3].ty), bottom = std::fmax(q.v[0].ty, q.v[3].ty);
    return {left * SHEET, top * SHEET, (right - left) * SHEET, (bottom - top) * SHEET};
}

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "Graphics");
        std::filesystem::create_directories(dir_ / "Music");
        for (const char* name : {"font1.png", "font2.png", "menuchose.png", "title.jpg", "titlechose.png", "chose2.png",
                                 "chose3.png", "player1.png"})
            dir_.Write(std::string("Graphics/") + name, Ppm(SHEET, SHEET));
        dir_.Write("Music/title.ogg", SilentWav(8000));
        std::filesystem::remove(dir_ / SETTINGS_FILE_NAME);  // cases that restart begin with defaults
        chdir_ = std::make_unique<ScopedChdir>(dir_.path());
        ResetAllGameState();
        Engine_SelectBackend(Backend::Headless);
        ASSERT_TRUE(GameStartUp());
        Steps(201);  // the logo sequence
        ASSERT_EQ(FrameCounter, 201);
    }
    void TearDown() override {
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
        GameShutDown();
        ResetAllGameState();
        chdir_.reset();
    }

    static bool Steps(int n) {
        bool quit = false;
        for (int i = 0; i < n; ++i) quit = headless::Step();
        return quit;
    }
    // One frame held, one frame released.
    static void Press(int vk) {
        Engine_SetKey(vk, true);
        headless::Step();
        Engine_SetKey(vk, false);
        headless::Step();
    }
    // Main-menu cursor moves wait for the label strip to settle.
    static void MenuDown(int times) {
        for (int i = 0; i < times; ++i) {
            Press(VK_DOWN);
            Steps(40);
        }
    }
    // Title -> difficulty -> ship -> play.
    static void StartGame() {
        Press(VK_RETURN);
        Press(VK_RETURN);
        Press(VK_RETURN);
        ASSERT_EQ(GameMode, 10);
    }
    static int SavedSetting(int index) {
        const SettingEntry& e = SettingEntries[index];
        return GetPrivateProfileIntA(e.section, e.key, -999, SettingsPath().c_str());
    }

    TempDir dir_;
    std::unique_ptr<ScopedChdir> chdir_;
};

}  // namespace kltest
