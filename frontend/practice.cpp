// The practice menu, drawn in the font over the title's backdrop: rows of
// choices moved with up and down, changed with left and right.
#include "frontend/practice.h"

#include <cinttypes>
#include <cstdio>

#include "core/input.h"
#include "core/menu_state.h"
#include "core/practice.h"
#include "core/resources.h"
#include "core/shell_calls.h"
#include "core/state.h"
#include "gfx/font.h"
#include "playfield/player.h"
#include "playfield/shots.h"

namespace {

// Runs one frame of the practice menu at a time: it brings the stored choices into range, applies
// this frame's presses, draws the rows, then acts on cancel or confirm. The choices live in shared
// state, so they outlast the screen. Confirm goes through StartPractice, which copies them into
// the variables a game reads and hands over to Shell.NewGame.
constexpr int ROWS = 4;  // difficulty, ship, stage, where it begins
constexpr float TEXT_DEPTH = 0.04f;
const char* const DIFFICULTY_NAMES[3] = {"EASY", "NORMAL", "HARD"};

void Text(const char* text, float x, float y, uint32_t colour) {
    // The shadow goes first and slightly deeper, so the letters cover it. Both depths, 0.041 and
    // 0.04, are nearer than the 0.05 of the screen frame drawn after the menu.
    DrawFontText(TextFont, text, x + 2, y + 2, 0xC0000000, TEXT_DEPTH + 0.001f);
    DrawFontText(TextFont, text, x, y, colour, TEXT_DEPTH);
}

void Centred(const char* text, float y, uint32_t colour) {
    Text(text, 320 - FontTextWidth(TextFont, text) / 2, y, colour);
}

void Step(int& value, int lowest, int highest, int delta) {
    // Overshooting either end lands on the other: with a range of 1 to 3, 3 + 1 gives 4 and wraps
    // to 1.
    value += delta;
    if (value < lowest) value = highest;
    if (value > highest) value = lowest;
}

void StartPractice() {
    // A value above 0 makes the stage-clear code return to this menu instead of going on to the
    // next stage, so it must be set before the game starts.
    PracticeStage = PracticeChoice;
    EasyFlag = 0;
    Difficulty = PracticeDifficulty;  // 0 becomes the easy game in NewGame
    ShipType = PracticeShip;
    MenuCursor = 0;
    CursorY = 0;
    ShotTimer = 0;
    ClearShotTable();
    FreeTitleTextures();
    GameMode = MODE_PLAY;
    StopMusic();
    Shell.NewGame();
}

}  // namespace

void PracticeMenuFrame() {
    const int reached = PracticeReached(PracticeDifficulty);
    if (PracticeChoice < 1 || PracticeChoice > reached) PracticeChoice = 1;
    if (GameWindowInFront()) {
        if (MenuPress(LATCH_DOWN)) Step(MenuCursor, 0, ROWS - 1, 1);
        if (MenuPress(LATCH_UP)) Step(MenuCursor, 0, ROWS - 1, -1);
        const int delta = MenuPress(LATCH_RIGHT) ? 1 : MenuPress(LATCH_LEFT) ? -1 : 0;
        if (delta && MenuCursor == 0) Step(PracticeDifficulty, 0, 2, delta);
        if (delta && MenuCursor == 1) Step(PracticeShip, 1, 3, delta);
        if (delta && MenuCursor == 2) Step(PracticeChoice, 1, PracticeReached(PracticeDifficulty), delta);
        if (delta && MenuCursor == 3) PracticeAtBoss = !PracticeAtBoss;
    }
    // Checked again because a change of difficulty above may leave the chosen stage beyond what
    // that difficulty has reached, and a confirm in this same frame would start it.
    if (PracticeChoice > PracticeReached(PracticeDifficulty)) PracticeChoice = 1;

    Centred("PRACTICE", 318, MENU_WHITE);
    char value[64];
    const char* labels[ROWS] = {"DIFFICULTY", "SHIP", "STAGE", "BEGIN AT"};
    for (int row = 0; row < ROWS; ++row) {
        if (row == 0) std::snprintf(value, sizeof value, "< %s >", DIFFICULTY_NAMES[PracticeDifficulty]);
        if (row == 1) std::snprintf(value, sizeof value, "< %d >", PracticeShip);
        if (row == 2) std::snprintf(value, sizeof value, "< %d >  of %d", PracticeChoice, reached);
        if (row == 3) std::snprintf(value, sizeof value, "< %s >", PracticeAtBoss ? "BOSS" : "START");
        const uint32_t colour = row == MenuCursor ? MENU_WHITE : MENU_FAINT;
        Text(labels[row], 196, 342.0f + 20 * row, colour);
        Text(value, 316, 342.0f + 20 * row, colour);
    }
    std::snprintf(value, sizeof value, "BEST  %" PRId64, Practice.best[PracticeDifficulty][PracticeChoice]);
    Text(value, 196, 342.0f + 20 * ROWS, MENU_FAINT);
    Centred("ENTER  START        ESC  BACK", 446, MENU_FAINT);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) {
        GameMode = MODE_TITLE;
        // Entry 1 of the main menu is practice; 36 is one label spacing, so the label strip is
        // already settled there.
        MenuCursor = 1;
        CursorY = 36;
        return;
    }
    if (MenuPress(LATCH_CONFIRM)) StartPractice();
}
