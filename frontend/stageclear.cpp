// Stage-clear sequence: the music fades, the results panel slides in, the
// stage's items and best combo count down into the tally, the no-miss bonus
// and the secret row with its rewards show, and at 100750 the bonuses are
// paid and the next stage (or stage 7, or the ending) begins.
#include "frontend/stageclear.h"

#include <cstdint>

#include "core/menu_state.h"
#include "core/practice.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/shell_calls.h"
#include "core/slot_table.h"
#include "core/state.h"
#include "core/statehash.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/hud.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"

KL_DEFINE_STATE(StageClearState, STAGE_CLEAR_STATE)

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr int DIGITS = 11;
constexpr int MOVE_ON_FRAME = 100750;

// A secret row: the stage's special enemy, and what destroying exactly so
// many of them earns, checked on one frame each.
struct SecretReward {
    int frame;
    int kills;        // equal to the truncated SecretKills
    bool life;        // a life instead of a Bomb
    bool clearBonus;  // counts toward the stage-7 condition
    float iconX;
};
struct SecretRow {
    int sheet;
    float srcX, srcY, srcW, srcH;
    float x;
    float hScale, vScale;  // 0: drawn with Render
    SecretReward rewards[3];
    int rewardCount;
};

// clang-format off
const SecretRow SECRET_ROWS[] = {
    // sheet source                  x    scale        rewards: frame, kills, life, clear bonus, icon x
    {6,  454, 128, 64,  82,          250, 0,    0,    {{100570, 2,  false, true, 299}}, 1},
    {35, 0,   40,  104, 76,          230, 0,    0,    {{100570, 8,  false, true, 299}}, 1},
    {36, 0,   377, 82,  135,         260, 0.5f, 0.5f, {{100570, 10, true,  true, 299}}, 1},
    {36, 0,   361, 474, 151,         250, 0.15f, 0.3f, {{100570, 15, false, true, 299},
                                                        {100630, 18, false, false, 250},
                                                        {100690, 20, false, false, 350}}, 3},
    {36, 160, 160, 64,  80,          260, 1,    1,    {{100570, 1,  false, true, 299}}, 1},
};
// clang-format on
constexpr int SECRET_STAGES = static_cast<int>(sizeof SECRET_ROWS / sizeof SECRET_ROWS[0]);

const SecretRow* SecretRowOf(int stage) {
    return stage >= 1 && stage <= SECRET_STAGES ? &SECRET_ROWS[stage - 1] : nullptr;
}

// Digits of n, most significant first (0 is "0"); returns the full count.
int SplitDigits(int64_t n, int (&digits)[DIGITS]) {
    if (n < 0) n = 0;
    int reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<int>(n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = 0; i < DIGITS && i < count; ++i) digits[i] = reversed[count - 1 - i];
    return count;
}

void DigitRowAt(int64_t value, float x0, float y) {
    int digits[DIGITS] = {};
    const int n = SplitDigits(value, digits);
    for (int i = 0; i < DIGITS; ++i) {
        hgeSprite* s = HiScoreDigitSprites[i];
        if (!s) continue;
        if (i < n)
            s->SetTextureRect(static_cast<float>(16 * digits[i]), 208, 14, 24);
        else
            s->SetTextureRect(0, 0, 0, 0);
        s->RenderEx(x0 + 14.0f * i, y, 0, 1);
        s->SetColor(WHITE);
    }
}

void DigitRowLeft(int64_t value, float y) { DigitRowAt(value, 330, y); }

void DigitRowCentred(int64_t value, float centre, float y) {
    int digits[DIGITS] = {};
    const int n = SplitDigits(value, digits);
    DigitRowAt(value, centre - 14.0f * (n / 2), y);
}

int StageBonus() { return StageNumber * StageNumber * StageNumber * 100000; }

int NoMissBonus(int f) {
    if (DeathCount > 0) return 0;
    if (f >= 100420 && f < 100470) return static_cast<int>(static_cast<int64_t>(StageBonus()) * (f - 100420) / 50);
    if (f >= 100470) return StageBonus();
    return 0;
}

void DrawPanel(float p) {
    SharedSprite->SetColor(WHITE);
    SharedSprite->SetTexture(TableTexture(17));
    SharedSprite->SetZ(0.1f);
    SharedSprite->SetBlendMode(2);
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetTextureRect(0, 0, 274, 458);
    SharedSprite->Render(183, p - 244);
}

void GiveReward(const SecretReward& r) {
    if (r.life) {
        Lives += 1;
    } else {
        Bombs += 1;
        if (Bombs > 6) Bombs = 6;
    }
    if (r.clearBonus) ClearBonusCount += 1;
    PlayOneShot("SE/Se_getbomb.mp3", EffectVolume(100));
}

void SecretRowFrame(int f, float p) {
    const SecretRow* row = SecretRowOf(StageNumber);
    if (!row) return;
    SharedSprite->SetTexture(TableTexture(row->sheet));
    SharedSprite->SetTextureRect(row->srcX, row->srcY, row->srcW, row->srcH);
    if (row->hScale == 0)
        SharedSprite->Render(row->x, p + 35);
    else
        SharedSprite->RenderEx(row->x, p + 35, 0, row->hScale, row->vScale);
    const int kills = static_cast<int>(SecretKills);
    DigitRowCentred(f > 100520 ? kills : 0, 360, p + 65);
    for (int i = 0; i < row->rewardCount; ++i) {
        const SecretReward& r = row->rewards[i];
        if (f == r.frame && kills == r.kills) GiveReward(r);
        if (f >= r.frame && kills == r.kills) {
            SharedSprite->SetTexture(TableTexture(0));
            SharedSprite->SetTextureRect(0, 320, 27, 23);
            SharedSprite->RenderEx(r.iconX, 380, 0, 1.5f, 1.5f);
        }
    }
}

void MoveOn() {
    ClearLayerTable();
    Score += static_cast<int64_t>(GoldCount) * 100 + static_cast<int64_t>(MaxCombo) * 1000;
    if (DeathCount == 0) Score += StageBonus();
    // A practice game is its one stage: back to the practice menu.
    if (PracticeStage > 0) {
        NotePracticeClear(Score);
        StageClearFlag = 0;
        Shell.ReturnToTitle(false);
        GameMode = MODE_PRACTICE;
        MenuCursor = 2;
        return;
    }
    FreeAllSlots(EffectTable);
    Shell.StageEnd();
    StopMusic();
    StageNumber += 1;
    // Stage 7 only for a run with five clear rewards, not on Easy, no continue.
    if (StageNumber == 7 && (ClearBonusCount < 5 || EasyFlag != 0 || Score % 5 != 0)) StageNumber = 8;
    if (StageNumber == 8) GameMode = MODE_ENDING;
    StageClearFlag = 0;
    Shell.StageStart();
}

}  // namespace

void StageClearFrame() {
    const int f = FrameCounter;
    if (f >= 99900 && f <= 100000 && BgmChannel)
        EngineInterface->Channel_SetVolume(BgmChannel, ScalePercent(BgmVolume, 100000 - f));
    if (f <= 100090) return;
    if (f == 100091) {
        GoldShown = static_cast<float>(GoldCount);
        ComboShown = static_cast<float>(MaxCombo);
        StopMusic();
        PlayMusic("Music/Stage Clear.ogg", MusicVolume(100));
    }
    const float p = static_cast<float>(5 * (f - 100090) < 255 ? 5 * (f - 100090) : 255);
    DrawPanel(p);

    if (f >= 100220 && f < 100270) GoldShown -= static_cast<float>(GoldCount / 50);
    if (f >= 100270) GoldShown = 0;
    if (f >= 100320 && f < 100370) ComboShown -= static_cast<float>(MaxCombo / 50);
    // As the items do: the steps leave the remainder, and the bonus shown must
    // end at the bonus paid.
    if (f >= 100370) ComboShown = 0;

    const int gold = static_cast<int>(GoldShown);
    const int combo = static_cast<int>(ComboShown);
    DigitRowLeft(gold, p - 132);
    DigitRowCentred(static_cast<int64_t>(GoldCount - gold) * 100, 327, p - 107);
    DigitRowLeft(combo, p - 82);
    DigitRowCentred(static_cast<int64_t>(MaxCombo - combo) * 1000, 327, p - 57);
    DigitRowCentred(NoMissBonus(f), 327, p - 5);
    SecretRowFrame(f, p);

    if (f == MOVE_ON_FRAME) MoveOn();
}
