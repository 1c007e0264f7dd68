// Head-up display: frame rate, score and high score, lives, Bombs and Hyper by
// the ship, the upper panel with the best combo and chain, the boss bar, the
// combo number and the difficulty label; and the score extends.
#include "playfield/hud.h"

#include <cstdint>

#include "core/display_settings.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "playfield/bomb_hyper.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/ship_livery.h"

// These stay null until CreateHudSprites runs. The digit sprites are shared by several numbers
// within one frame, so each user sets the rectangle, colour and depth it needs before rendering
// and can't count on what the previous one left.
hgeSprite* LifeIconSprites[HUD_ICON_COUNT] = {};
hgeSprite* FpsSprites[5] = {};
hgeSprite* ScoreDigitSprites[11] = {};
hgeSprite* HiScoreDigitSprites[11] = {};

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
// Must stay ascending, because ExtendCheck walks it once from the lowest score up.
constexpr int64_t EXTEND_SCORES[3] = {30000000, 100000000, 200000000};

// Decimal digits of n, most significant first, no leading zeros (0 is "0").
// Returns the count; at most max digits are kept, the most significant ones.
int SplitDigits(int64_t n, int* digits, int max) {
    if (n < 0) n = 0;
    // An int64_t has at most 19 decimal digits, so 20 places are enough.
    int reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<int>(n % 10);
        n /= 10;
    } while (n > 0 && count < 20);
    const int kept = count < max ? count : max;
    for (int i = 0; i < kept; ++i) digits[i] = reversed[count - 1 - i];
    // This is the full digit count, not the number kept: 12345 with max 4 stores 1, 2, 3, 4 and
    // returns 5.
    return count;
}

void ShowDigit(hgeSprite* s, int d) { s->SetTextureRect(HudDigitSrcX(d), HUD_DIGIT_SRC_Y, HUD_DIGIT_W, HUD_DIGIT_H); }
void ShowNothing(hgeSprite* s) { s->SetTextureRect(0, 0, 0, 0); }

// Right-aligned with leading zeros in `positions` places (the low digits).
void DrawPadded(hgeSprite* const* sprites, int64_t value, int positions, float x0, float dx, float y, float scale) {
    if (value < 0) value = 0;
    // Filling from the right leaves zeros in front and drops digits that don't fit: 1234 in 10
    // places becomes 0000001234.
    for (int j = positions - 1; j >= 0; --j) {
        ShowDigit(sprites[j], static_cast<int>(value % 10));
        value /= 10;
    }
    for (int j = 0; j < positions; ++j) sprites[j]->RenderEx(x0 + dx * j, y, 0, scale, scale);
}

// Left-aligned, empty beyond the digit count. Returns the count.
int DrawLeft(hgeSprite* const* sprites, int64_t value, int positions, float x0, float dx, float y, float scale) {
    int digits[20];
    const int count = SplitDigits(value, digits, positions);
    // Unused places get an empty rectangle, otherwise they would repeat digits left by an earlier
    // number.
    for (int l = 0; l < positions; ++l) {
        if (l < count)
            ShowDigit(sprites[l], digits[l]);
        else
            ShowNothing(sprites[l]);
        sprites[l]->RenderEx(x0 + dx * l, y, 0, scale, scale);
    }
    return count;
}

// Sets only colour and depth. Blend mode and hot spot carry over, so code that changes those has
// to restore them itself.
void Paint(hgeSprite* const* sprites, int n, uint32_t colour, float z) {
    for (int i = 0; i < n; ++i) {
        sprites[i]->SetColor(colour);
        sprites[i]->SetZ(z);
    }
}

struct Glyph {
    float srcX, srcY, w, h;
    float x, y;
};
constexpr Glyph FPS_LETTERS[3] = {
    {28, 28, 14, 14, 566, 476},
    {168, 28, 14, 14, 580, 476},
    {210, 28, 14, 14, 594, 476},
};

void DrawFrameRate() {
    Paint(FpsSprites, 5, WHITE, 0.1f);
    for (int i = 0; i < 3; ++i) {
        const Glyph& g = FPS_LETTERS[i];
        FpsSprites[i]->SetTextureRect(g.srcX, g.srcY, g.w, g.h);
        FpsSprites[i]->Render(g.x, g.y);
    }
    // The shown value is the engine's reading plus 2: a reading of 58 becomes 60 and is split into
    // 6 and 0.
    const int f = EngineInterface->Timer_GetFPS() + 2;
    ShowDigit(FpsSprites[3], f / 10);
    FpsSprites[3]->Render(608, 464);
    ShowDigit(FpsSprites[4], f % 10);
    FpsSprites[4]->Render(622, 464);
}

void DrawShipDigits() {
    if (FreezeFlag) return;
    hgeSprite* hyper = ScoreDigitSprites[0];
    hgeSprite* bombs = ScoreDigitSprites[1];
    Paint(ScoreDigitSprites, 2, WHITE, 0.1f);
    // While the timer runs this is the stock, otherwise the whole thousands of the gauge: 3450
    // shows 3, and DrawHyperGauge draws the remaining 450 as a bar.
    ShowDigit(hyper, HyperTimer > 0 ? HyperStock : HyperGauge / 1000);
    hyper->Render(PlayerX, PlayerY - 32);
    if (Bombs > 0) {
        ShowDigit(bombs, Bombs);
        bombs->Render(PlayerX, PlayerY + 24);
    }
}

// Also sets the depth, hot spot, texture and colour that DrawBossBar and DrawHyperGauge rely on,
// since those two change only the rectangle. It must run before them.
void DrawUpperPanel() {
    SharedSprite->SetZ(0.2f);
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetTexture(TextureTable[SHEET_HUD]);
    SharedSprite->SetColor(WHITE);
    SharedSprite->SetTextureRect(56, 0, 175, 75);
    SharedSprite->Render(182 + HudSlideX, 28 + HudSlideY);
}

// Width in pixels of the filled part, out of 263: 500 of 1000 HP gives 131.5. It is 0 without an
// active boss, which happens while the panel is still sliding back after a fight.
float BossBarWidth() {
    if (!BossActive) return 0;
    const int slot = EnemySlotOf(static_cast<float>(BossSlot));
    const float maxHp = EnemyTable.maxHp[slot];
    if (maxHp == 0) return 0;  // a boss without HP shows an empty bar
    return 263 * EnemyTable.hp[slot] / maxHp;
}

void DrawBossBar() {
    // Parked, the bar would sit over the left-hand panel: it is drawn only once it starts to slide in.
    if (HudSlideX >= 0) return;
    // The bar moves right as the panel moves left: at HudSlideX -180 xb is 186, at -4 it is -95.6.
    const double xb = -102 - 1.6 * HudSlideX;
    SharedSprite->SetTextureRect(0, 148, 263, 16);
    SharedSprite->Render(static_cast<float>(xb + 3), 34.5f);
    // The health strip goes over the full-width strip and under the larger piece drawn last, so
    // the order of these three draws matters.
    SharedSprite->SetTextureRect(0, 128, BossBarWidth(), 16);
    SharedSprite->Render(static_cast<float>(xb + 3), 34.5f);
    SharedSprite->SetTextureRect(0, 90, 270, 26);
    SharedSprite->Render(static_cast<float>(xb - 1), 30);
}

void DrawHyperGauge() {
    // Only the part below the next thousand is drawn: 450 gives a source width of 45.9, stretched
    // by 1.24 to about 57 pixels. The bar empties each time a thousand is completed.
    SharedSprite->SetTextureRect(0, 176, static_cast<float>((HyperGauge % 1000) * 0.102), 7);
    SharedSprite->RenderEx(210 + HudSlideX, 75 + HudSlideY, 0, 1.24f, 1.0f);
}

void DrawLives() {
    for (int i = 0; i < HUD_ICON_COUNT; ++i) {
        hgeSprite* icon = LifeIconSprites[i];
        WearShipLivery(icon);
        // Lives beyond HUD_ICON_COUNT have no icon, and places past the current count are blanked.
        if (i < Lives)
            icon->SetTextureRect(0, 0, 32, 48);
        else
            ShowNothing(icon);
        // The icons ride with their panel, out of the field with it during a boss fight.
        icon->RenderEx(220 + 24.0f * i + HudSlideX, 88 + HudSlideY, 0, 0.5f, 0.5f);
    }
}

// Over the boss and its bullets: faint, and only a combo that exists.
constexpr uint32_t COMBO_DIGIT_COLOUR = 0x5000007E;
constexpr uint32_t COMBO_LABEL_COLOUR = 0x500000FF;

void DrawCombo() {
    // Outside a boss fight a combo shows from 10 up; during one, from 1 up.
    if (!(ComboDisplay > 9 || BossActive) || ComboDisplay <= 0) return;
    hgeSprite* const* sprites = ScoreDigitSprites;
    // Digits use sprites 0 to 3, which leaves the fifth free for the label.
    hgeSprite* label = ScoreDigitSprites[4];
    for (int l = 0; l < 5; ++l) {
        sprites[l]->SetBlendMode(BLEND_COLORADD_ALPHAADD);
        sprites[l]->SetZ(0.1f);
        sprites[l]->SetColor(COMBO_DIGIT_COLOUR);
    }
    const int count = DrawLeft(sprites, ComboDisplay, 4, 198, 32, 120, 2.5f);
    label->SetColor(COMBO_LABEL_COLOUR);
    label->SetTextureRect(170, 236, 30, 20);
    // The label follows the last digit: a two-digit combo puts it at x 262.
    label->RenderEx(198 + 32.0f * count, 135, 0, 2.5f, 2.5f);
    // The score and chain reuse these sprites and Paint doesn't reset the blend mode, so without
    // this they would be drawn additively.
    for (int l = 0; l < 5; ++l) {
        sprites[l]->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
        sprites[l]->SetColor(WHITE);
    }
}

void DrawDifficultyLabel() {
    // EasyFlag takes precedence over Difficulty.
    const float srcY = EasyFlag ? 304.0f : Difficulty == 2 ? 352.0f : 320.0f;
    SharedSprite->SetZ(0.14f);
    SharedSprite->SetTexture(TextureTable[SHEET_HUD]);
    SharedSprite->SetColor(WHITE);
    SharedSprite->SetHotSpot(40, 8);
    SharedSprite->SetTextureRect(256, srcY, 80, 16);
    SharedSprite->RenderEx(320, 20, 0, 0.8f, 0.8f);
    // Leaves the shared sprite with a zero hot spot, so later top-left positioning isn't shifted
    // by (40, 8).
    SharedSprite->SetZ(0.21f);
    SharedSprite->SetHotSpot(0, 0);
}

// Takes the pointer by reference so that a null entry is filled in place, while an existing sprite
// is only reset. The empty rectangle shows nothing until a drawer picks a glyph.
void PrepareSprite(hgeSprite*& s, HTEXTURE texture, float hotX, float hotY, float z) {
    if (!s) s = new hgeSprite(texture, 0, 0, 0, 0);
    s->SetTexture(texture);
    s->SetTextureRect(0, 0, 0, 0);
    s->SetHotSpot(hotX, hotY);
    s->SetZ(z);
    s->SetColor(WHITE);
    s->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
}

}  // namespace

// Texture handles are read from TextureTable at the time of the call, so the table must be filled
// first, and this must run again when the handles change.
void CreateHudSprites() {
    // Kept across engine restarts in one process and re-pointed, never re-made.
    for (hgeSprite*& s : LifeIconSprites) PrepareSprite(s, TextureTable[SHEET_PLAYER], 8, 8, 0.18f);
    for (hgeSprite*& s : ScoreDigitSprites) PrepareSprite(s, TextureTable[8], 7, 12, 0.1f);
    for (hgeSprite*& s : HiScoreDigitSprites) PrepareSprite(s, TextureTable[8], 7, 12, 0.1f);
    for (hgeSprite*& s : FpsSprites) PrepareSprite(s, TextureTable[8], 7, 12, 0.1f);
}

void ExtendCheck() {
    for (int i = 0; i < 3; ++i) {
        // Matching ExtendCount grants each extend once. Because it is raised inside the loop, a
        // jump from 0 to 120000000 passes steps 0 and 1 in the same call and adds two lives, with
        // a single sound request.
        if (ExtendCount == i && Score >= EXTEND_SCORES[i]) {
            ExtendCount = i + 1;
            Lives += 1;
            SoundRequest[SOUND_EXTEND] = 1;
        }
    }
}

void DrawHud() {
    // Runs ahead of the early returns, so extends don't depend on the sprites or the game mode,
    // and a new life is already counted when DrawLives runs.
    ExtendCheck();
    if (!FpsSprites[0]) return;  // before the logo sequence made the sprites
    if (FrameCounterShown()) DrawFrameRate();
    if (GameMode != MODE_PLAY) return;

    DrawShipDigits();
    DrawUpperPanel();
    DrawBossBar();
    DrawHyperGauge();
    DrawLives();

    // Only runs started at stage 1 raise the high score. Doing it before drawing keeps both
    // numbers in step within the frame.
    if (StartStage == 1 && Score > HiScore) HiScore = Score;
    Paint(ScoreDigitSprites, 10, WHITE, 0.1f);
    DrawPadded(ScoreDigitSprites, Score, 10, 190, 10, 16, 0.8f);
    Paint(HiScoreDigitSprites, 10, WHITE, 0.1f);
    DrawPadded(HiScoreDigitSprites, HiScore, 10, 360, 10, 16, 0.8f);

    DrawCombo();

    // The high score has already been rendered, so its sprites can be repainted for the best
    // combo; the next frame sets them back to white.
    Paint(HiScoreDigitSprites, 4, 0xFFFFFF00, 0.18f);
    DrawPadded(HiScoreDigitSprites, MaxCombo, 4, 270 + HudSlideX, 11, 39 + HudSlideY, 0.8f);

    Paint(ScoreDigitSprites, 11, WHITE, 0.18f);
    DrawLeft(ScoreDigitSprites, ChainTotal, 11, 235 + HudSlideX, 9, 56 + HudSlideY, 0.7f);

    DrawDifficultyLabel();
}

void DrawGaugeAndFrame() {
    if (HitGauge >= 0) {
        FrameSprite->SetZ(0.21f);
        FrameSprite->SetTexture(TextureTable[SHEET_HUD]);
        // The lower edge stays fixed in both texture and screen while the top moves: a HitGauge of
        // 20 takes rows 47 to 67 and draws from y 80 to 100, before the slide. Values above 67
        // would make the source row negative.
        FrameSprite->SetTextureRect(0, 67 - HitGauge, 23, HitGauge);
        FrameSprite->SetHotSpot(0, 0);
        FrameSprite->Render(183 + HudSlideX, 100 - HitGauge + HudSlideY);
    }
    FrameSprite->SetTexture(TextureTable[SHEET_FRAME]);
    FrameSprite->SetZ(0.15f);
    FrameSprite->SetTextureRect(0, 0, 640, 480);
    // With the hot spot at its centre, the 640 by 480 picture drawn at (320, 240) covers the
    // screen exactly.
    FrameSprite->SetHotSpot(320, 240);
    FrameSprite->Render(320, 240);
}
