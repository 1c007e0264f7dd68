// Logo sequence, title backdrop, main menu, difficulty and ship select, and the
// dispatch of the front-end screens.
#include "frontend/title.h"

#include <cmath>

#include "core/input.h"
#include "core/menu_state.h"
#include "core/practice.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/shell_calls.h"
#include "core/state.h"
#include "core/statehash.h"
#include "frontend/display_page.h"
#include "frontend/options.h"
#include "frontend/practice.h"
#include "frontend/records.h"
#include "playfield/player.h"
#include "playfield/shots.h"

namespace {

constexpr int LOGO_END_FRAME = 200;
constexpr int LOADING_FRAMES[] = {50, 100, 150, 180, 200};
constexpr int MAIN_MENU_ENTRIES = 5;
constexpr int MAIN_MENU_EXIT = 4;
constexpr float LABEL_SPACING = 36.0f;
constexpr float PANEL_SCALE = 0.8f;
constexpr float PANEL_DEPTH = 0.1f;

uint32_t White(int alpha) { return (static_cast<uint32_t>(alpha & 0xFF) << 24) | 0x00FFFFFFu; }

// Where each panel slide heads in each mode, and whether it stops there or
// keeps growing to the far end.
struct SlideTarget {
    int* slide;
    int target;
};
void MoveToward(int& slide, int target) {
    if (slide < target)
        slide += 20;
    else if (slide > target)
        slide -= 20;
}

void SlidePanels() {
    if (GameMode == MODE_TITLE) {
        // Returning to the main menu: the labels come back once a panel is parked.
        for (int* slide : {&PanelSlideA, &PanelSlideB}) {
            if (*slide == 0) continue;
            MoveToward(*slide, 0);
            if (*slide == 0) SharedSprite->SetTexture(TitleMenuTexture);
        }
        return;
    }
    static const SlideTarget TARGETS[6] = {{nullptr, 0},        {&PanelSlideA, 400},
                                           {&PanelSlideA, 800}, {&PanelSlideB, 400},
                                           {&PanelSlideB, 800}, {&PanelSlideB, DISPLAY_PAGE_SLIDE}};
    if (GameMode >= MODE_DIFFICULTY && GameMode <= MODE_DISPLAY)
        MoveToward(*TARGETS[GameMode].slide, TARGETS[GameMode].target);
}

void DrawBackdrop() {
    ScreenSprite->SetColor(0xFFFFFFFF);
    ScreenSprite->SetZ(0.2f);
    ScreenSprite->SetTexture(TitleTexture);
    ScreenSprite->SetTextureRect(static_cast<float>(FrameCounter % 85), 0, 640, 480);
    ScreenSprite->RenderEx(457, 0, 1.57068f, 0.8f, 0.6f);

    SlidePanels();

    // The logo art rises as a panel slides in.
    ScreenSprite->SetTexture(TextureTable[15]);
    ScreenSprite->SetTextureRect(0, 0, 200, 300);
    ScreenSprite->Render(220, static_cast<float>(90 - PanelSlideA - PanelSlideB) - RecordsLogoLift());
}

// The frame goes on after the screen's panels: its depth is nearer than theirs, and panels parked off to the
// side (the key names beside the options) must stay behind it.
// Only its two side panels are drawn: the columns between them are clear in
// the frame picture, and blending them cost a third of the frame's pixels.
struct FrameBand {
    float x, width;
};
constexpr FrameBand FRAME_BANDS[] = {{0, 183}, {457, 183}};

void DrawScreenFrame() {
    ScreenSprite->SetZ(0.05f);
    ScreenSprite->SetTexture(TextureTable[SHEET_FRAME]);
    for (const FrameBand& band : FRAME_BANDS) {
        ScreenSprite->SetTextureRect(band.x, 0, band.width, 480);
        ScreenSprite->Render(band.x, 0);
    }
    // The sprite is part of the game's state: it is left as drawing the whole frame leaves it.
    ScreenSprite->SetTextureRect(0, 0, 640, 480);
    ScreenSprite->Place(0, 0);
}

// Three entries of the select sheet: the difficulty entries start at source
// row 0 and sit left of the slide, the ship entries start at row 360.
struct SelectPanel {
    float srcY;
    float offsetX;
};
constexpr SelectPanel DIFFICULTY_PANEL = {0, -208};
// The entries not chosen sink back, darker as well as fainter, so the choice stands out at a glance.
constexpr uint32_t SELECT_DIM = 0x78707070;
constexpr SelectPanel SHIP_PANEL = {360, -608};

void DrawSelectPanel(const SelectPanel& panel, int selected) {
    for (int i = 0; i < 3; ++i) {
        SharedSprite->SetHotSpot(0, 0);
        SharedSprite->SetZ(PANEL_DEPTH);
        SharedSprite->SetColor(i == selected ? MENU_WHITE : SELECT_DIM);
        SharedSprite->SetTextureRect(0, panel.srcY + 120.0f * i, 320, 110);
        SharedSprite->RenderEx(PanelSlideA + panel.offsetX, 60.0f + 140.0f * i, 0, PANEL_SCALE, PANEL_SCALE);
    }
}

// Cursor movement shared by the menus: down first, then up, each wrapping.
void MoveCursor(int entries) {
    if (MenuPress(LATCH_DOWN)) MenuCursor = MenuCursor >= entries - 1 ? 0 : MenuCursor + 1;
    if (MenuPress(LATCH_UP)) MenuCursor = MenuCursor <= 0 ? entries - 1 : MenuCursor - 1;
}

void OpenPanel(int mode, int cursor, HTEXTURE texture) {
    MenuCursor = cursor;
    GameMode = mode;
    SharedSprite->SetTextureRect(0, 0, 320, 160);
    SharedSprite->SetTexture(texture);
}

// Confirm on the main menu, by entry: difficulty select, practice, options,
// records, exit.
void ConfirmStart() { OpenPanel(1, 1, SelectTexture); }
void ConfirmOptions() { OpenPanel(3, 0, OptionsTexture); }
void ConfirmPractice() {
    MenuCursor = 0;
    GameMode = MODE_PRACTICE;
}
void ConfirmRecords() { OpenRecordsScreen(); }
void ConfirmExit() { QuitFlag = 1; }
using MenuAction = void (*)();
constexpr MenuAction MAIN_MENU_ACTIONS[MAIN_MENU_ENTRIES] = {ConfirmStart, ConfirmPractice, ConfirmOptions,
                                                             ConfirmRecords, ConfirmExit};

void MainMenuFrame() {
    DrawSelectPanel(DIFFICULTY_PANEL, -1);
    DrawOptionLabels(-1);
    DrawOptionValues(-1);

    // The cursor moves only once the label strip has settled.
    const float target = LABEL_SPACING * MenuCursor;
    if (std::fabs(std::trunc(CursorY - target)) >= 1.0f) {
        CursorY -= (CursorY - target) / 5;
    } else {
        CursorY = target;
        if (GameWindowInFront()) MoveCursor(MAIN_MENU_ENTRIES);
    }

    if (PanelSlideA + PanelSlideB == 0) {
        SharedSprite->SetZ(PANEL_DEPTH);
        SharedSprite->SetColor(MENU_WHITE);
        SharedSprite->SetTextureRect(220, CursorY + 16, 220, 32);
        SharedSprite->Render(210, 438);
    }

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CONFIRM)) {
        StageNumber = 0;
        if (MenuCursor >= 0 && MenuCursor < MAIN_MENU_ENTRIES && MAIN_MENU_ACTIONS[MenuCursor])
            MAIN_MENU_ACTIONS[MenuCursor]();
    }
    if (MenuPress(LATCH_CANCEL)) {
        // A second cancel on the exit entry ends the program.
        if (MenuCursor == MAIN_MENU_EXIT) Lives = -2;
        MenuCursor = MAIN_MENU_EXIT;
    }
}

void DifficultyFrame() {
    DrawSelectPanel(SHIP_PANEL, -1);
    if (GameWindowInFront()) MoveCursor(3);
    DrawSelectPanel(DIFFICULTY_PANEL, MenuCursor);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) {
        GameMode = MODE_TITLE;
        MenuCursor = 0;
        CursorY = 0;
    }
    if (MenuPress(LATCH_CONFIRM)) {
        EasyFlag = 0;
        Difficulty = MenuCursor;  // 0 becomes the easy game in NewGame
        MenuCursor = 0;
        CursorY = 0;
        ShotTimer = 0;
        ClearShotTable();
        GameMode = MODE_SHIP;
    }
}

void ShipFrame() {
    if (GameWindowInFront()) MoveCursor(3);
    DrawSelectPanel(DIFFICULTY_PANEL, -1);
    DrawSelectPanel(SHIP_PANEL, MenuCursor);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) {
        CursorY = 0;
        OpenPanel(1, Difficulty, SelectTexture);
    }
    if (MenuPress(LATCH_CONFIRM)) {
        ShipType = MenuCursor + 1;
        PracticeStage = 0;
        MenuCursor = 0;
        CursorY = 0;
        ShotTimer = 0;
        FreeTitleTextures();
        GameMode = MODE_PLAY;
        StopMusic();
        Shell.NewGame();
    }
}

void LogoFrame() {
    int alpha = 255;
    if (FrameCounter >= 100) alpha = static_cast<int>(255 - (FrameCounter - 100) * 2.55);
    ScreenSprite->SetColor(White(alpha));
    ScreenSprite->Render(0, 0);
    for (int frame : LOADING_FRAMES)
        if (FrameCounter == frame) Shell.RunLoadingSchedule(frame);
}

using ScreenFrame = void (*)();
constexpr ScreenFrame SCREENS[6] = {MainMenuFrame, DifficultyFrame, ShipFrame,
                                    OptionsFrame,  KeyConfigFrame,  DisplayPageFrame};

}  // namespace

void FrontEndFrame() {
    if (FrameCounter <= LOGO_END_FRAME) {
        LogoFrame();
        return;
    }
    const int fade = FrameCounter - LOGO_END_FRAME < 100 ? FrameCounter - LOGO_END_FRAME : 100;
    EngineInterface->Channel_SetVolume(BgmChannel, ScalePercent(BgmVolume, fade));

    const bool backdrop = GameMode <= MODE_FRONT_END_LAST;
    if (backdrop) DrawBackdrop();
    if (GameMode >= MODE_TITLE && GameMode <= MODE_DISPLAY) SCREENS[GameMode]();
    if (GameMode == MODE_PRACTICE) PracticeMenuFrame();
    if (GameMode == MODE_RECORDS) RecordsScreenFrame();
    if (GameMode == MODE_NAME_ENTRY) NameEntryFrame();
    if (backdrop) DrawScreenFrame();
}
