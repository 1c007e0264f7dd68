// Point items and the scoring rules: combo, chain bonus, combo gauge, the
// items dropped by kills and by cancelled bullets.
#include "playfield/items.h"

#include <cmath>

#include "core/resources.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/heading.h"
#include "playfield/player.h"

// Moves, draws and collects the pooled point items, and keeps the score, combo, chain and
// HitGauge. KillScoring steps the combo, refills HitGauge and drops items, while LaserScoring
// steps the combo on a period and leaves HitGauge alone. DrainComboGauge works against them and
// ends the combo once the gauge is below zero. A collected item pays by ComboCount and MaxCombo,
// so a pickup is worth more late in a combo.
KL_DEFINE_STATE(ItemState, ITEM_STATE)

namespace {

constexpr float ITEM_DEPTH = 0.85f;
constexpr float HOMING_RANGE = 200.0f;
constexpr float HOMING_SPEED = 6.0f;
constexpr float FALL_SPEED = 3.0f;
constexpr float HIT_GAUGE_MAX = 67.0f;

// The point item every caller creates.
void SpawnPointItem(float x, float y) { SpawnItem(0, 208, 192, 16, 16, x, y, 0, 1); }

void ShowComboFromTen() {
    if (ComboCount >= 10 && ComboCount > ComboDisplay) ComboDisplay = ComboCount;
}

}  // namespace

void CreateItemSprites() { CreateSlotSprites(ItemTable); }

void ClearItemTable() { FreeAllSlots(ItemTable); }

void SpawnItem(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float heading, int type) {
    const int slot = TakeFreeSlot(ItemTable);
    if (slot < 0) return;
    hgeSprite* spr = ItemTable.sprite[slot];
    spr->SetTexture(TableTexture(texture));
    spr->SetTextureRect(srcX, srcY, srcW, srcH);
    spr->SetZ(ITEM_DEPTH);
    spr->SetHotSpot(srcW / 2.0f, srcH / 2.0f);
    ItemTable.x[slot] = x;
    ItemTable.y[slot] = y;
    ItemTable.heading[slot] = heading;
    ItemTable.type[slot] = type;
    ItemTable.age[slot] = 0;
    ItemTable.attracted[slot] = 0;
    UseSlot(ItemTable, slot);
    LastItemSlot = slot;
}

void UpdateItem(int slot) {
    hgeSprite* spr = ItemTable.sprite[slot];
    if (!FreezeFlag) ++ItemTable.age[slot];
    spr->SetColor(0x9BFFFFFF);

    const float dx = std::fabs(ItemTable.x[slot] - PlayerX);
    const float dy = std::fabs(ItemTable.y[slot] - PlayerY);
    const float d = std::sqrt(dx * dx + dy * dy);

    // The mark outlasts the Bomb: UpdateItem never clears it, so the item goes on homing from any
    // distance.
    if (BombActive) ItemTable.attracted[slot] = 1;

    // While the ship is dead or flying in, or before frame 0, even attracted items just fall and
    // cannot be collected.
    if ((d > HOMING_RANGE && !ItemTable.attracted[slot]) || RespawnFlag || DeathFlag || FrameCounter < 0) {
        spr->RenderEx(ItemTable.x[slot], ItemTable.y[slot], 0, 1.2f);
        ItemTable.y[slot] += FALL_SPEED;
        if (ItemTable.y[slot] >= 480) FreeSlot(ItemTable, slot);
        return;
    }

    const float h = AimAngle(ItemTable.x[slot], ItemTable.y[slot], PlayerX, PlayerY, 0);
    ItemTable.heading[slot] = h;
    if (!FreezeFlag) {
        const int k = AngleIndex(h);
        ItemTable.x[slot] += HOMING_SPEED * AngleSinTable[k];
        ItemTable.y[slot] += HOMING_SPEED * AngleCosTable[k];
    }

    // dx and dy date from before the move, and their sum is tested, not d: 8 and 7 collect, 8 and
    // 8 do not. A combo of 20 with a best of 50 pays 200 + 250 = 450.
    if (dx + dy <= 15) {
        ItemTable.attracted[slot] = 1;
        FreeSlot(ItemTable, slot);
        GoldCount += 1;
        Score += ComboCount * 10 + MaxCombo * 5;
    }

    spr->RenderEx(ItemTable.x[slot], ItemTable.y[slot], 0, static_cast<float>(0.8 + 0.4 * d / 128));
}

void ComboStep() {
    ComboCount += 1;
    if (ComboCount > MaxCombo) MaxCombo = ComboCount;
    // Set outright, not raised: a new combo reaching 10 replaces a longer one still on display.
    if (ComboCount == 10) ComboDisplay = 10;
    // Raised before it is paid, so three steps from zero pay 50, 100 and 150.
    ChainBonus += 50;
    ChainTotal += ChainBonus;
    Score += ChainBonus;
}

void KillScoring(int enemySlot, int itemCount) {
    ComboStep();
    ShowComboFromTen();
    AddHyperGauge();
    // Each Hyper in stock repeats the step: with HyperStock at 3, one kill counts as four combo
    // steps and seven gauge additions.
    if (HyperTimer > 0) {
        for (int i = 0; i < HyperStock; ++i) {
            ComboStep();
            ShowComboFromTen();
            AddHyperGauge();
            AddHyperGauge();
        }
    }
    // Starting again from 0 keeps the new kill from paying off the negative part: 50 points on a
    // gauge at -240 give 50, not -190.
    if (HitGauge < 0) {
        HitGauge = 0;
        ChainTotal = 0;
    }
    HitGauge += EnemyTable.maxHp[enemySlot] * (LaserCharge == 0 ? 50 : 10);
    if (HyperTimer > 0) HitGauge = HIT_GAUGE_MAX;
    if (HitGauge > HIT_GAUGE_MAX) HitGauge = HIT_GAUGE_MAX;

    const float ex = EnemyTable.x[enemySlot];
    const float ey = EnemyTable.y[enemySlot];
    for (int i = 0; i < itemCount; ++i) {
        // the y offset is drawn first
        const float y = ey - 23 + Rand() % 48;
        const float x = ex - 24 + Rand() % 48;
        SpawnPointItem(x, y);
    }
}

void LaserScoring(int n) {
    if (ShotHold % n != 0) return;
    ComboCount += 1;
    if (ComboCount > MaxCombo) MaxCombo = ComboCount;
    if (ComboCount == 10) ComboDisplay = 10;
    if (BossActive) {
        for (int i = 0; i < 3; ++i) AddHyperGauge();
    }
    if ((ComboCount > 9 || BossActive) && ComboDisplay < ComboCount) ComboDisplay = ComboCount;
    int calls = 2;
    if (EasyFlag) calls += 2;
    if (ShipType == 3) calls += 2;
    if (StageNumber == 7) calls += 4;
    for (int i = 0; i < calls; ++i) AddHyperGauge();
    ChainBonus += 50;
    ChainTotal += ChainBonus;
    Score += ChainBonus;
}

void DrainComboGauge() {
    // From a full 67 the combo ends on the 68th call without a refill. The number shown and
    // ChainTotal stay until -60, and the gauge is then held at -240.
    HitGauge -= 1;
    if (HitGauge < 0) ComboCount = 0;
    if (HitGauge <= -60) {
        HitGauge = -240;
        ComboDisplay = 0;
        ChainTotal = 0;
    }
}

void ConvertBulletsToItems() {
    if (FrameCounter < 0) return;
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b]) continue;
        const int mt = BulletTable.moveType[b];
        if (mt == 1 || mt == 2) continue;  // lasers never turn into items
        if (!(BulletTable.eraseResist[b] < 200)) continue;
        SpawnPointItem(BulletTable.x[b], BulletTable.y[b]);
        // Items made while the ship is dead fall at first; the mark makes them home once it is
        // back in play.
        ItemTable.attracted[LastItemSlot] = 1;
        FreeSlot(BulletTable, b);
    }
}
