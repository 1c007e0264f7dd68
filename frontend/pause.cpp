// Pause menu over the captured screen, and the continue at game over.
#include "frontend/pause.h"

#include "core/input.h"
#include "core/menu_state.h"
#include "core/resources.h"
#include "core/shell_calls.h"
#include "core/state.h"
#include "playfield/bomb_hyper.h"
#include "playfield/hud.h"
#include "playfield/items.h"
#include "playfield/player.h"

namespace {

constexpr int PAUSE_ENTRIES = 3;
constexpr int FULL_FADE = 10;

void FreePauseTexture(HTEXTURE& texture) {
    if (texture) EngineInterface->Texture_Free(texture);
    texture = 0;
}

void ResumeOrContinue();
void ReturnToTitleFromPause() { Shell.ReturnToTitle(true); }
void Restart() { Shell.RestartFromPause(); }

struct PauseEntry {
    float srcY;          // row on the menu sheet
    float gameOverSrcY;  // the row shown at game over
    void (*action)();
};
constexpr PauseEntry PAUSE_MENU[PAUSE_ENTRIES] = {
    {66, 44, ResumeOrContinue},
    {88, 88, ReturnToTitleFromPause},
    {110, 110, Restart},
};
constexpr float ENTRY_SRC_X = 76, ENTRY_W = 164, ENTRY_H = 22;
constexpr float ENTRY_X = 195, ENTRY_Y = 396;
constexpr float CAPTION_PAUSED_Y = 0, CAPTION_GAME_OVER_Y = 22;

void ResumeOrContinue() {
    PauseState = 2;
    if (Lives >= 0) return;
    Lives = 2;
    PointValue = 400;
    InvulnTimer = 200;
    BombActive = 0;
    HitGauge = 0;
    Score = ContinueScore(Score);
}

void DrawPauseScreen() {
    EngineInterface->Gfx_Clear(0xFF000000);

    SharedSprite->SetZ(0.9f);
    SharedSprite->SetTexture(SnapshotTexture);
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetTextureRect(0, 0, 480, 480);
    SharedSprite->SetColor((static_cast<uint32_t>(255 - 15 * PauseFade) << 24) | 0x00FFFFFFu);
    SharedSprite->Render(0, 0);

    if (GameWindowInFront()) {
        if (MenuPress(LATCH_DOWN)) PauseCursor = PauseCursor >= PAUSE_ENTRIES - 1 ? 0 : PauseCursor + 1;
        if (MenuPress(LATCH_UP)) PauseCursor = PauseCursor <= 0 ? PAUSE_ENTRIES - 1 : PauseCursor - 1;
    }

    // The HUD first: the digits beside the ship must not cover the menu's text.
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetZ(0.6f);
    DrawGaugeAndFrame();
    DrawHud();

    SharedSprite->SetZ(0.1f);
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetTexture(MenuTexture);
    const uint32_t alpha = static_cast<uint32_t>(25 * PauseFade) << 24;
    // Caption above the entries: PAUSED, or GAME OVER at the continue. The loop below sets the sprite anew.
    SharedSprite->SetColor(alpha | 0x00FFFFFFu);
    SharedSprite->SetTextureRect(ENTRY_SRC_X, Lives < 0 ? CAPTION_GAME_OVER_Y : CAPTION_PAUSED_Y, ENTRY_W, ENTRY_H);
    SharedSprite->Render(ENTRY_X, ENTRY_Y - ENTRY_H - 8);
    for (int i = 0; i < PAUSE_ENTRIES; ++i) {
        SharedSprite->SetColor(alpha | (i == PauseCursor ? 0x00FFFF00u : 0x00FFFFFFu));
        const float srcY = Lives < 0 ? PAUSE_MENU[i].gameOverSrcY : PAUSE_MENU[i].srcY;
        SharedSprite->SetTextureRect(ENTRY_SRC_X, srcY, ENTRY_W, ENTRY_H);
        SharedSprite->Render(ENTRY_X, ENTRY_Y + ENTRY_H * i);
    }
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetZ(0.6f);
    EngineInterface->Gfx_EndScene();
}

}  // namespace

long long ContinueScore(long long score) {
    if (score % 5 < 4) score += 1;
    return score % 10;
}

void PauseMenuFrame() {
    if (PauseFade == 0) {
        EngineInterface->Channel_Pause(BgmChannel);
        PauseCursor = 0;
        MenuTexture = EngineInterface->Texture_Load("Graphics/menuchose.png");
    }
    PauseFade = PauseFade + 1 > FULL_FADE ? FULL_FADE : PauseFade + 1;
    if (PauseState == 2) PauseFade -= 2;

    DrawPauseScreen();

    if (PauseState == 1 && GameWindowInFront()) {
        // At game over there is nothing to go back to: the player must choose.
        if (MenuPress(LATCH_CANCEL) && Lives >= 0) {
            PauseState = 2;
            InputFlags[LATCH_CANCEL] = 0.0f;  // a held Escape may pause again once play resumes
        }
        if (MenuPress(LATCH_CONFIRM) && PauseCursor >= 0 && PauseCursor < PAUSE_ENTRIES)
            PAUSE_MENU[PauseCursor].action();
    }

    if (PauseFade <= 0 && PauseState > 0) {
        PauseFade = 0;
        PauseState = 0;
        EngineInterface->Channel_Resume(BgmChannel);
        FreePauseTexture(MenuTexture);
        FreePauseTexture(SnapshotTexture);
    }
}
