// Ending and staff roll: a slowly scrolling backdrop, the title strip revealed
// and erased behind a trail of sparkles, then six credit strips cut from the
// staff picture, each opening, holding and closing on its own frames.
#include "frontend/ending.h"

#include "core/clock.h"
#include "core/input.h"
#include "core/resources.h"
#include "core/shell_calls.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "engine/platform.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/layers.h"

namespace {

constexpr int BACKDROP_SHEET = 34;
constexpr int STAFF_SHEET = 36;
constexpr int SPARKLE_SHEET = 19;
constexpr int SKIP_FRAME = 3873;
constexpr int END_FRAME = 3000;
constexpr int SKIPPED_END_FRAME = 4000;
constexpr int FADE_FRAMES = 127;
constexpr int SETUP_FRAME = -62;
constexpr int STAFF_MUSIC_VOLUME = 100;  // the staff roll ignores the music setting

// The title strip: source x 84 of the staff picture, 130 x 40, at (254, 220);
// revealed over 50..100 and erased over 200..250, 2.6 pixels a frame.
constexpr int TITLE_FROM = 50, TITLE_ERASE = 200, TITLE_TO = 250, TITLE_SPARKLES_TO = 100;
constexpr float TITLE_SRC_X = 84, TITLE_W = 130, TITLE_H = 40, TITLE_X = 254, TITLE_Y = 220;
constexpr double TITLE_STEP = 2.6;

// One credit strip of the staff picture (source x 0, width 300, drawn at x 170).
// Opening a..b the strip grows by rate a frame about y 240 (openDrop: how far its
// top rises a frame); it holds at holdY, then is wiped away from its top.
struct CreditStrip {
    int srcY;
    int openFrom, openTo;
    double rate;
    double openDrop;
    int holdFrom, holdTo;
    float holdH, holdY;
    int closeFrom, closeTo;  // closeFrom > closeTo: the strip never closes
};
constexpr CreditStrip CREDITS[] = {
    // srcY  opens       rate  drop   holds        h    y     closes
    {40, 300, 400, 0.6, 0.3, 400, 600, 60, 210, 600, 700},
    {100, 700, 800, 1.2, 0.6, 800, 1000, 120, 180, 1000, 1100},
    {220, 1100, 1200, 1.7, 0.9, 1200, 1400, 170, 150, 1400, 1500},
    {390, 1500, 1600, 0.8, 0.4, 1600, 1800, 90, 200, 1800, 1900},
    {480, 1900, 2000, 1.1, 0.55, 2000, 2200, 110, 180, 2200, 2300},
    {590, 2300, 2400, 0.6, 0.3, 2400, 3000, 60, 210, 1, 0},
};
constexpr float CREDIT_X = 170, CREDIT_W = 300, CREDIT_MID_Y = 240;

void DrawStrip(float srcY, float h, float y) {
    SharedSprite->SetTextureRect(0, srcY, CREDIT_W, h);
    SharedSprite->RenderEx(CREDIT_X, y, 0, 1);
}

void DrawCredits(int f) {
    // Both ends of every range draw: a boundary frame shows both phases.
    for (const CreditStrip& c : CREDITS) {
        const float srcY = static_cast<float>(c.srcY);
        if (During(f, c.openFrom, c.openTo))
            DrawStrip(srcY, static_cast<float>((f - c.openFrom) * c.rate),
                      static_cast<float>(CREDIT_MID_Y - (f - c.openFrom) * c.openDrop));
        if (During(f, c.holdFrom, c.holdTo)) DrawStrip(srcY, c.holdH, c.holdY);
        if (During(f, c.closeFrom, c.closeTo))
            DrawStrip(static_cast<float>(c.srcY + (f - c.closeFrom) * c.rate),
                      static_cast<float>((c.closeTo - f) * c.rate), c.holdY);
    }
}

uint32_t BackdropAlpha(int f) {
    if (During(f, END_FRAME - FADE_FRAMES, END_FRAME)) return static_cast<uint32_t>(((END_FRAME - f) * 2) % 256);
    if (During(f, SKIPPED_END_FRAME - FADE_FRAMES, SKIPPED_END_FRAME))
        return static_cast<uint32_t>(((SKIPPED_END_FRAME - f) * 2) % 256);
    return 255;
}

void DrawBackdrop(int f) {
    SharedSprite->SetZ(0.9f);
    SharedSprite->SetColor((BackdropAlpha(f) << 24) | 0x00FFFFFFu);
    SharedSprite->SetHotSpot(112, 185);
    SharedSprite->SetTexture(TextureTable[BACKDROP_SHEET]);
    SharedSprite->SetTextureRect(0, 2630 - BackdropScroll, 224, 370);
    SharedSprite->RenderEx(320, 240, 0, 1.3f, 1.3f);
    // The title and credits keep this colour and depth: they fade with it.
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetTexture(TextureTable[STAFF_SHEET]);
}

// Three sparkles on the moving edge of the title strip; the scale is drawn
// before the height.
void SpawnSparkles(float x) {
    for (int i = 0; i < 3; ++i) {
        const float s = static_cast<float>((Rand() % 50) / 100.0 + 0.3);
        const float y = static_cast<float>(208 + Rand() % 64);
        SpawnEffect(SPARKLE_SHEET, 0, 192, 64, 64, x, y, s, s, 0, 0.21f, 19, 255, 255, 255, 255, 0, 0);
    }
}

void DrawTitleStrip(int f) {
    if (!During(f, TITLE_FROM, TITLE_TO)) return;
    const int t = f - TITLE_FROM < 50 ? f - TITLE_FROM : 50;
    if (f <= TITLE_SPARKLES_TO) SpawnSparkles(static_cast<float>((f - TITLE_FROM) * TITLE_STEP + TITLE_X));
    if (f >= TITLE_ERASE) SpawnSparkles(static_cast<float>((f - TITLE_ERASE) * TITLE_STEP + TITLE_X));
    if (f < TITLE_ERASE) {
        SharedSprite->SetTextureRect(TITLE_SRC_X, 0, static_cast<float>(TITLE_STEP * t), TITLE_H);
        SharedSprite->RenderEx(TITLE_X, TITLE_Y, 0, 1);
    } else {
        const double erased = (f - TITLE_ERASE) * TITLE_STEP;
        SharedSprite->SetTextureRect(static_cast<float>(TITLE_SRC_X + erased), 0, static_cast<float>(TITLE_W - erased),
                                     TITLE_H);
        SharedSprite->RenderEx(static_cast<float>(erased + TITLE_X), TITLE_Y, 0, 1);
    }
}

// Escape jumps to the final fade; each new press starts the fade again.
void SkipByEscape() {
    if (EngineInterface->Input_GetKeyState(27) && InputFlags[LATCH_CANCEL] == 0.0f) {
        InputFlags[LATCH_CANCEL] = 1.0f;
        FrameCounter = SKIP_FRAME;
    }
}

void RunEffects() {
    for (int i = 0; i < EFFECT_SLOTS; ++i)
        if (!EffectTable.free[i]) UpdateEffect(i);
}

void SetUpScene() {
    BossWork[2] = 0;
    BossWork[3] = 0;
    BackdropOffsetX = 0;
    BackdropScroll = 0;
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 1.57068f, 0);
    PlayMusic("Music/staff.mp3", STAFF_MUSIC_VOLUME);
}

}  // namespace

void EndingFrame() {
    HitGauge -= 1;
    DrawBackdrop(FrameCounter);
    DrawTitleStrip(FrameCounter);
    DrawCredits(FrameCounter);
    SkipByEscape();
    RunEffects();
    if (FrameCounter == END_FRAME || FrameCounter == SKIPPED_END_FRAME) Shell.ReturnToTitle(false);
    BackdropScroll += 0.7f;
    if (BackdropScroll >= 626) BackdropScroll -= 404;
    if (FrameCounter == SETUP_FRAME) SetUpScene();
}
