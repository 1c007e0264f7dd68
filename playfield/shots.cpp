// Player shots: the table, spawning, and the per-slot step of bursts, laser
// segments, Hyper shots and Bomb blasts (move, hit, draw).
#include "playfield/shots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/clock.h"
#include "core/display_settings.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/heading.h"
#include "playfield/items.h"
#include "playfield/player.h"

// Moves, collides and draws the player's shots, and turns held fire keys into new ones. FireBurst,
// ShotKeyAndLaser and RapidFireKey share the counters ShotTimer, ShotHold and LaserCharge, and
// their shots enter ShotTable through SpawnShot. UpdateShots first sorts the hittable enemies into
// a grid, then hands each slot in use to UpdateShot, which branches on kind, moves the shot, tests
// hits and draws it. A laser segment lives for one update, so a lasting beam needs ShotKeyAndLaser
// to spawn a new one each frame.
KL_DEFINE_STATE(ShotState, SHOT_STATE)

namespace {

constexpr float SHOT_DEPTH = 0.85f;
constexpr float UNSTOPPABLE_HP = 40000.0f;  // bosses' hidden parts: shots pass them by

// The enemies shots can hit, gathered once per shots pass into a coarse grid
// over the field so that each shot tests only the enemies whose reach
// overlaps its cell. Nothing frees or moves an enemy during the pass, and a
// hit only takes from that enemy's hp, so the order a shot meets enemies in
// changes nothing. Enemies reaching over many cells, those placed off the
// number line and the bonus enemy a Hyper shot brings mid-pass are tested by
// every shot instead. Outside a pass (a single UpdateShot) shots test every slot.
constexpr float CELL = 64, GRID_LEFT = 160, GRID_TOP = -64;
// Five columns of 64 from x 160 end at 480, and ten rows from y -64 end at 576.
constexpr int GRID_COLS = 5, GRID_ROWS = 10;  // points beyond the grid count as its edge cells
// Also sizes the cell arrays below: no enemy is entered in more cells than this, so they cannot
// overflow.
constexpr int MOST_CELLS = 16;                // an enemy over more is tested everywhere
// The enemies of cell c lie from CellStart[c] up to, but not including, CellStart[c + 1]; the
// extra last entry closes the final cell.
int CellStart[GRID_COLS * GRID_ROWS + 1];
// Each cell's enemies with their centres and squared reach beside them, so a
// shot's test against a cell vectorises.
int16_t CellEnemies[ENEMY_SLOTS * MOST_CELLS];
float CellX[ENEMY_SLOTS * MOST_CELLS], CellY[ENEMY_SLOTS * MOST_CELLS], CellReach2[ENEMY_SLOTS * MOST_CELLS];
// One place per enemy slot is enough: the gather adds a slot at most once, and a bonus enemy takes
// a slot that was free at the gather.
int16_t EverywhereEnemies[ENEMY_SLOTS];
int EverywhereCount = 0;
// True only while UpdateShots walks the table; it tells HitEnemies whether the grid may be used.
bool HittableGathered = false;

bool Hittable(int e) { return !EnemyTable.free[e] && EnemyTable.maxHp[e] < UNSTOPPABLE_HP; }

// A shot at (sx, sy) touches an enemy centred at (ex, ey) within its reach.
bool Touches(float sx, float sy, float ex, float ey, float reach2) {
    const float dx = std::fabs(sx - ex);
    const float dy = std::fabs(sy - ey);
    // Comparing squares spares a root, and a NaN position makes the comparison false, so it never
    // counts as a touch.
    return dx * dx + dy * dy <= reach2;
}

float Reach2(int e) {
    // Half the shorter side of the picture plus 6: a 32 by 34 enemy reaches 16 + 6 = 22, stored as
    // 484.
    const float r = std::min(EnemyTable.srcW[e], EnemyTable.srcH[e]) / 2 + 6;
    return r * r;
}

// The grid column or row of a coordinate; NaN counts as the first.
int GridIndex(float v, float origin, int count) {
    const float f = (v - origin) / CELL;
    // Written as a negated test so that NaN lands here along with negative values.
    if (!(f >= 0)) return 0;
    // The bound is tested before the cast, so a huge or infinite value never reaches the
    // conversion to int. For x = 300 the column is (300 - 160) / 64 = 2.19, cut to 2.
    return f < count ? static_cast<int>(f) : count - 1;
}

void AddEverywhere(int e) { EverywhereEnemies[EverywhereCount++] = static_cast<int16_t>(e); }

// Each hittable enemy's cells, as column and row ranges (first > last: everywhere).
struct CellSpan {
    int8_t col0, col1, row0, row1;
};

// Finds the block of cells a touch could come from. A 32 by 34 enemy at (300, 100) has r = 23, so
// x 277 to 323 gives columns 1 to 2 and y 77 to 123 gives row 2: two cells.
CellSpan SpanOf(int e) {
    const float x = EnemyTable.x[e], y = EnemyTable.y[e], reach2 = Reach2(e);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach2)) return {1, 0, 0, 0};
    const float r = std::sqrt(reach2) + 1;  // a pixel more than a touch can reach in floats
    // Both ends are clamped by the same GridIndex that places a shot, so a shot and an enemy that
    // meet beyond the grid still share an edge cell.
    const CellSpan span{static_cast<int8_t>(GridIndex(x - r, GRID_LEFT, GRID_COLS)),
                        static_cast<int8_t>(GridIndex(x + r, GRID_LEFT, GRID_COLS)),
                        static_cast<int8_t>(GridIndex(y - r, GRID_TOP, GRID_ROWS)),
                        static_cast<int8_t>(GridIndex(y + r, GRID_TOP, GRID_ROWS))};
    const int cells = (span.col1 - span.col0 + 1) * (span.row1 - span.row0 + 1);
    // Four columns by four rows still fit; five by four make 20 cells and send the enemy to the
    // everywhere list.
    return cells <= MOST_CELLS ? span : CellSpan{1, 0, 0, 0};
}

template <typename PerCell>
void ForEachCell(const CellSpan& span, PerCell&& perCell) {
    for (int row = span.row0; row <= span.row1; ++row)
        for (int col = span.col0; col <= span.col1; ++col) perCell(row * GRID_COLS + col);
}

// Builds the grid as a counting sort: the first pass counts enemies per cell, a running sum turns
// counts into start positions, and the second pass writes the entries. Both passes must walk the
// same spans, or entries would spill into a neighbouring cell.
void GatherHittable() {
    static int16_t slots[ENEMY_SLOTS];
    static CellSpan spans[ENEMY_SLOTS];
    int count = 0;
    EverywhereCount = 0;
    std::fill(std::begin(CellStart), std::end(CellStart), 0);
    for (int e = 0; e < ENEMY_SLOTS; ++e) {
        if (!Hittable(e)) continue;
        const CellSpan span = SpanOf(e);
        if (span.col0 > span.col1) {
            AddEverywhere(e);
            continue;
        }
        slots[count] = static_cast<int16_t>(e);
        spans[count++] = span;
        // Counted one place up, so that the running sum below leaves each cell's start, not its
        // end, at its own index.
        ForEachCell(span, [](int cell) { ++CellStart[cell + 1]; });
    }
    // Counts of 2, 0 and 3 become the starts 0, 2, 2 and the closing 5.
    for (int c = 0; c < GRID_COLS * GRID_ROWS; ++c) CellStart[c + 1] += CellStart[c];
    static int fill[GRID_COLS * GRID_ROWS];
    // The write positions advance in a copy, because HitEnemies still needs the starts unchanged.
    std::copy(CellStart, CellStart + GRID_COLS * GRID_ROWS, fill);
    for (int i = 0; i < count; ++i) {
        const int e = slots[i];
        ForEachCell(spans[i], [&](int cell) {
            const int at = fill[cell]++;
            CellEnemies[at] = static_cast<int16_t>(e);
            // Centre and reach are copies taken now; they hold only as long as enemies keep still,
            // which is why the grid lasts for a single pass.
            CellX[at] = EnemyTable.x[e];
            CellY[at] = EnemyTable.y[e];
            CellReach2[at] = Reach2(e);
        });
    }
}

bool OutsideShotBounds(int slot) {
    const float x = ShotTable.x[slot], y = ShotTable.y[slot];
    return x < 140 || y < -32 || x > 500 || y > 512;
}

// Decides harm, not contact: an intangible enemy, or one whose age is still negative, uses up a
// shot and gives score but loses no hp.
bool EnemyTakesDamage(int e) { return !EnemyTable.intangible[e] && EnemyTable.age[e] >= 0; }

// Length of the laser for the current charge.
float LaserLength() { return LaserCharge > 90 ? 350.0f : (LaserCharge - 50) * 8.75f; }

// The column and span tests of the laser against enemy e for length d.
bool LaserCovers(int e, float d) {
    // The column is half the enemy's width plus 16 to each side, so a 32 wide enemy is covered
    // while its centre is less than 32 from the ship's.
    if (!(std::fabs(EnemyTable.x[e] - PlayerX) < EnemyTable.srcW[e] / 2 + 16)) return false;
    // b is the enemy's lower edge raised by 16. It must lie between the laser's tip and 32 below
    // the ship; with PlayerY 400 and d 350 that is from -87 to 432.
    const float b = EnemyTable.srcH[e] / 2 + EnemyTable.y[e] - 16;
    return b <= PlayerY + 32 && (PlayerY - 32) - 1.3 * d <= b;
}

// ---- the laser segment (kind 2)

void CutEnemyLasers(float d) {
    // The ship's laser is treated as a box 40 wide, from its tip down to 40 below the ship; an
    // enemy beam is cut where it enters this box.
    const float left = PlayerX - 20, right = PlayerX + 20;
    const float top = static_cast<float>((PlayerY - 32) - 1.3 * d);
    const float bottom = PlayerY + 40;
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b]) continue;
        const int mt = BulletTable.moveType[b];
        // Only move types 1 and 2 are beams here; EraseBullets skips exactly these two, so a
        // bullet is handled by one or the other.
        if (mt != 1 && mt != 2) continue;
        // With HyperTimer at 0, beams of hScale up to 1 can be cut; a running Hyper lets wider
        // ones be cut too.
        if (!(BulletTable.hScale[b] <= HyperTimer + 1)) continue;
        const float bx = BulletTable.x[b], by = BulletTable.y[b];
        const float len = BulletTable.laserLength[b] * BulletTable.vScale[b];
        // Degrees to radians, turned by 90 so that heading 0 puts the beam's end straight below
        // its origin.
        const double phi = (BulletTable.heading[b] + 90) / 57.3;
        const float ex = static_cast<float>(bx + len * std::cos(phi));
        const float ey = static_cast<float>(by + len * std::sin(phi));
        // The beam as the line y = s * x + c, used to find where it crosses the edges of the box.
        const float s = static_cast<float>(std::tan(phi));
        const float c = by - s * bx;
        bool cut = false;
        // Side edges matter only when the beam starts outside the column. It must start beyond an
        // edge, end past it, and cross it at a height within the box.
        if (std::fabs(PlayerX - bx) > 20) {
            const float yl = left * s + c;
            const float yr = right * s + c;
            if ((bx < left && left < ex && top <= yl && yl <= bottom) ||
                (ex < right && right < bx && top <= yr && yr <= bottom)) {
                // Shortens the beam to the nearer edge: with the edge 100 away and the end 250
                // away, 0.4 of the length remains. The tests above put the end past the edge, so
                // the divisor is not zero.
                BulletTable.laserLength[b] *=
                    std::min(std::fabs(left - bx), std::fabs(right - bx)) / std::fabs(ex - bx);
                cut = true;
            }
        }
        // The same cut for beams coming in through the top or bottom edge, with the share of the
        // length measured vertically.
        if (by <= top || by > bottom) {
            const float xa = (top - c) / s;
            const float xb = (bottom - c) / s;
            if ((by <= top && top < ey && left <= xa && xa <= right) ||
                (ey < bottom && bottom < by && left <= xb && xb <= right)) {
                BulletTable.laserLength[b] *=
                    std::min(std::fabs(bottom - by), std::fabs(top - by)) / std::fabs(ey - by);
                cut = true;
            }
        }
        if (cut) {
            BulletTable.delay[b] = 50;  // the beam stops growing for a while
            AddHyperGauge();
        }
    }
}

void UpdateLaserSegment(int slot) {
    const float damage = ShotTable.damage[slot];
    int target = -1;
    // Starts from the length the charge allows and gets it back shortened to the enemy that stops
    // the beam.
    const float d = LaserReach(LaserLength(), &target);

    if (ShipType == 2) {
        // the wide laser pierces weak enemies
        for (int e = 0; e < ENEMY_SLOTS; ++e) {
            // LaserReach lets type 2 pass enemies of maxHp 2 or less, so they are never the target
            // and are not harmed twice. Since d is already shortened, those behind the target are
            // spared.
            if (EnemyTable.free[e] || !(EnemyTable.maxHp[e] <= 2) || !LaserCovers(e, d)) continue;
            if (!EnemyTable.intangible[e]) EnemyTable.hitFlash[e] = 1;
            if (EnemyTakesDamage(e)) EnemyTable.hp[e] -= damage;
        }
    }

    if (target >= 0) {
        const int e = target;
        Score += 10;
        // The inverse of LaserLength: d = 175 sets the charge to 70. The next segment is therefore
        // placed from the shortened beam and regrows by one charge step, 8.75, per frame.
        LaserCharge = static_cast<float>(d / 8.75 + 50);
        if (!EnemyTable.intangible[e]) EnemyTable.hitFlash[e] = 1;
        HitGauge += 1;
        if (HitGauge > 67) HitGauge = 67;
        if (EnemyTakesDamage(e)) EnemyTable.hp[e] -= damage;
        if (std::fabs(EnemyTable.srcH[e] / 2 + EnemyTable.y[e] - PlayerY) <= 64 && ShotHold % 2 == 0) {
            EnemyTable.hp[e] -= damage;
            AddHyperGauge();
        }
        int n = BossActive ? 30 : 60;
        // With a boss and HyperStock 3 this gives 30 / 2 - 3 + 1 = 13; without a boss, 28.
        if (HyperTimer > 0) n = n / 2 - HyperStock + 1;
        LaserScoring(n);
    }

    // Uses the shortened d, so the tip and its spark sit where the beam was stopped. The factor
    // 1.3 matches the vertical scale the segment is spawned with.
    LaserTipY = static_cast<float>((PlayerY - 32) - 1.3 * d);
    const bool hyper = HyperTimer > 0;
    // Steps the picture down by 14 pixels a frame and starts over after 25 frames, which makes the
    // beam appear to flow.
    const float frameY = static_cast<float>((ShotHold % 25) * 14);
    if (hyper)
        ShotTable.sprite[slot]->SetTextureRect(225, frameY, 75, d);
    else
        ShotTable.sprite[slot]->SetTextureRect(0, frameY, 40, d);
    if (ShotHold % 3 == 0) {
        SpawnEffect(19, 0, 192, 64, 64, PlayerX, LaserTipY, 1.8f, 1.2f, 0, 0.7f, 2, 249, hyper ? 127 : 231,
                    hyper ? 255 : 101, hyper ? 0 : 26, 0, 0);
    }
    FreeSlot(ShotTable, slot);  // one update only; still moved and drawn now
    CutEnemyLasers(d);
}

// ---- Hyper shot (kind 3): erases the bullets it touches

void EraseBullets(int slot) {
    // The erasing radius follows the shot's size: a scale of 1.5 reaches 24 pixels.
    const float reach = 16 * ShotTable.hscale[slot];
    // Resistance taken per touch: at HyperStock 2 it is 2.0 for type 3 and 1.5 for the others.
    const double wear = ShipType == 3 ? 0.4 * HyperStock + 1.2 : 0.2 * HyperStock + 1.1;
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b]) continue;
        const int mt = BulletTable.moveType[b];
        if (mt == 1 || mt == 2) continue;
        const float dx = ShotTable.x[slot] - BulletTable.x[b];
        const float dy = ShotTable.y[slot] - BulletTable.y[b];
        if (!(std::sqrt(dx * dx + dy * dy) <= reach)) continue;
        BulletTable.eraseResist[b] -= wear;
        // A bullet that withstands the touch keeps its lowered resistance, so later touches wear
        // it down further.
        if (BulletTable.eraseResist[b] > 0) continue;
        SpawnItem(0, 208, 192, 16, 16, BulletTable.x[b], BulletTable.y[b], 0, 1);
        // Must follow SpawnItem directly, since LastItemSlot is taken to be the item just spawned.
        ItemTable.attracted[LastItemSlot] = 1;
        FreeSlot(BulletTable, b);
        // The chance grows with the square of the level: at level 5 the draws 0 to 23 out of 500
        // succeed, while at level 1 the bound is -1 and no draw from 0 up can meet it.
        if (Rand() % 500 <= HyperLevel * HyperLevel - 2) {
            // the bonus enemy: y is drawn before x
            const float y = 68 + Rand() % 64;
            const float x = 200 + Rand() % 240;
            const int e = SpawnEnemy(6, 548, 138, 32, 34, x, y, 1, 1, 270, 0.7f, 0, 21, 20.0f * HyperLevel + 10, 255);
            // This enemy came after the gather and has no cell; without this, shots would pass
            // through it for the rest of the pass.
            if (HittableGathered && e >= 0 && Hittable(e)) AddEverywhere(e);
        }
    }
}

// ---- Bomb blast (kinds 4 and 5)

void UpdateBlast(int slot) {
    ConvertBulletsToItems();
    ShotTable.sprite[slot]->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
    // The blast stays centred on the ship for its whole life.
    ShotTable.x[slot] = PlayerX;
    ShotTable.y[slot] = PlayerY;
    const int age = ShotTable.age[slot];
    const int life = ShotTable.kind[slot] == SHOT_BOMB ? 150 : 40;
    if (age >= life) {
        BombActive = 0;
        // Freeing the slot does not end the call: enemies are still harmed on this last update.
        FreeSlot(ShotTable, slot);
    }
    // Seventeen pictures of 100 pixels, four updates each: age 10 shows the one at 200, and age 68
    // starts again at 0.
    ShotTable.sprite[slot]->SetTextureRect(static_cast<float>((age % 68) / 4 * 100), 0, 100, 100);
    for (int e = 0; e < ENEMY_SLOTS; ++e) {
        // No distance or maxHp test: the blast reaches every enemy that can take damage, wherever
        // it is, on each update.
        if (EnemyTable.free[e] || !EnemyTakesDamage(e)) continue;
        EnemyTable.hp[e] -= ShotTable.damage[slot];
        EnemyTable.hitFlash[e] = 1;
    }
}

// Kinds 1 and 3 against every enemy they overlap.
// The shot is spent on the first, but scores on and harms every enemy it touches.
void Strike(int slot, int e) {
    // Runs once per enemy touched, so the same slot may be freed repeatedly, and its damage is
    // read after that. Freeing a slot must therefore leave its fields as they are.
    FreeSlot(ShotTable, slot);
    Score += 10;
    if (EnemyTakesDamage(e)) EnemyTable.hp[e] -= ShotTable.damage[slot];
}

void HitEnemy(int slot, int e) {
    if (Touches(ShotTable.x[slot], ShotTable.y[slot], EnemyTable.x[e], EnemyTable.y[e], Reach2(e))) Strike(slot, e);
}

void HitEnemies(int slot) {
    if (HittableGathered) {
        // One cell is enough for the shot, because each enemy was entered in all the cells its
        // reach overlaps.
        const int cell = GridIndex(ShotTable.y[slot], GRID_TOP, GRID_ROWS) * GRID_COLS +
                         GridIndex(ShotTable.x[slot], GRID_LEFT, GRID_COLS);
        const float sx = ShotTable.x[slot], sy = ShotTable.y[slot];
        const int first = CellStart[cell], count = CellStart[cell + 1] - first;
        uint8_t touches[ENEMY_SLOTS];  // a cell holds an enemy at most once
        int touched = 0;
        for (int i = 0; i < count; ++i) {
            // Results are only noted here and acted on afterwards, which keeps branches and table
            // writes out of this loop.
            touches[i] = Touches(sx, sy, CellX[first + i], CellY[first + i], CellReach2[first + i]);
            touched += touches[i];
        }
        // Ends at the last noted touch, and does not start at all when there was none.
        for (int i = 0; touched > 0; ++i)
            if (touches[i]) {
                Strike(slot, CellEnemies[first + i]);
                --touched;
            }
        // An enemy is either in cells or in this list, never both, so it is not struck twice by
        // one shot.
        for (int i = 0; i < EverywhereCount; ++i) HitEnemy(slot, EverywhereEnemies[i]);
        return;
    }
    for (int e = 0; e < ENEMY_SLOTS; ++e)
        if (Hittable(e)) HitEnemy(slot, e);
}

void DrawShot(int slot) {
    hgeSprite* spr = ShotTable.sprite[slot];
    const uint32_t a = static_cast<uint32_t>(ShotTable.alpha[slot]) << 24;
    const float x = ShotTable.x[slot], y = ShotTable.y[slot];
    const float hs = ShotTable.hscale[slot], vs = ShotTable.vscale[slot];
    spr->SetColor(a | 0xFFFFFF);
    switch (ShotTable.kind[slot]) {
        case SHOT_BURST:
            // A burst is drawn twice: first a red, added glow a tenth larger, then the shot itself
            // over it in normal blending.
            spr->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
            spr->SetColor(a | 0xFF0000);
            spr->RenderEx(x, y, 0, static_cast<float>(1.1 * hs), static_cast<float>(1.1 * vs));
            spr->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
            spr->SetColor(a | 0xFFFFFF);
            spr->RenderEx(x, y, 0, hs, vs);
            break;
        case SHOT_LASER:
        case SHOT_HYPER: spr->RenderEx(x, y, static_cast<float>(ShotTable.heading[slot] / 57.3), hs, vs); break;
        case SHOT_BOMB:
            if (!During(ShotTable.age[slot], 15, 130)) break;
            // The flash colour is for this one draw; white is put back afterwards.
            spr->SetColor(FlashColour(a | 0xFFFFFF));
            spr->RenderEx(x, y, 0, hs, vs);
            spr->SetColor(a | 0xFFFFFF);
            break;
        default:
            // the automatic Bomb shows through its emitters only
            break;
    }
}

// Four kinds of muzzle flash share one picture; the alpha code anchors each to the ship.
void Flash(int anchor, float scale, int r, int g, int b) {
    SpawnEffect(19, 0, 192, 64, 64, PlayerX, PlayerY, scale, scale, 0, 0.85f, 2, anchor, r, g, b, 0, 0);
}

void BurstShot(int srcX, int srcY, int srcW, int srcH, float x, float hscale, float vscale, float heading,
               float damage) {
    SpawnShot(19, srcX, srcY, srcW, srcH, x, PlayerY - 12, hscale, vscale, heading, SHOT_DEPTH, 12, SHOT_BURST, 255,
              damage);
}

void NormalVolley() {
    RaiseSoundAt(SOUND_SHOT_BURST, PlayerX);
    Flash(254, 1.1f, 231, 101, 26);
    Flash(255, 1.1f, 231, 101, 26);
    // Type 3 has weaker bursts; the same factor scales the whole central fan.
    const double g = ShipType == 3 ? 0.5 : 0.7;
    // Type 1 fires nine shots, the others seven, 4 pixels and 2 degrees apart. Size and damage
    // fall off from the middle: for type 1 from 1.1 * 0.7 = 0.77 down to 0.3 * 0.7 = 0.21 at the
    // ends.
    if (ShipType == 1) {
        for (int i = -4; i <= 4; ++i) {
            const int a = std::abs(i);
            BurstShot(31, 149, 6, 35, PlayerX + 4 * i, static_cast<float>(3 - 0.3 * a), static_cast<float>(2 - 0.2 * a),
                      2.0f * i, static_cast<float>((1.1 - 0.2 * a) * g));
        }
    } else {
        for (int i = -3; i <= 3; ++i) {
            const int a = std::abs(i);
            BurstShot(31, 149, 6, 35, PlayerX + 4 * i, static_cast<float>(3 - 0.45 * a),
                      static_cast<float>(2 - 0.3 * a), 2.0f * i, static_cast<float>((1 - 0.2 * a) * g));
        }
    }
    Flash(252, 0.8f, 231, 101, 26);
    Flash(253, 0.8f, 231, 101, 26);
    const int reach = ShipType == 1 ? 2 : 1;
    // The side groups lean outwards: 342 is 18 degrees to the other side of 0, so type 1 spreads
    // widely while the others fire nearly straight.
    const float leftHeading = ShipType == 1 ? 342.0f : 358.0f;
    const float rightHeading = ShipType == 1 ? 18.0f : 2.0f;
    const double h = ShipType == 3 ? 0.45 : 0.6;
    for (int i = -reach; i <= reach; ++i) {
        const int a = std::abs(i);
        const float hs = static_cast<float>(3 - 0.45 * a), vs = static_cast<float>(2 - 0.3 * a);
        // For type 1 the middle shot of a side does 1.5 * 0.8 = 1.2 and the outermost 0.4; for
        // type 2 it is 0.6 and 0.3.
        const float dmg =
            ShipType == 1 ? static_cast<float>((1.5 - 0.5 * a) * 0.8) : static_cast<float>((1 - 0.5 * a) * h);
        BurstShot(6, 152, 4, 22, PlayerX - 22 + 5 * i, hs, vs, leftHeading, dmg);
        BurstShot(6, 152, 4, 22, PlayerX + 22 + 5 * i, hs, vs, rightHeading, dmg);
    }
}

void HyperShot(float x, float scale, float heading, float damage) {
    SpawnShot(19, 0, 256, 24, 64, x, PlayerY - 12, scale, scale, heading, SHOT_DEPTH, 16, SHOT_HYPER, 255, damage);
}

void HyperVolley() {
    Flash(254, 1.1f, 127, 255, 0);
    Flash(255, 1.1f, 127, 255, 0);
    Flash(252, 0.8f, 127, 255, 0);
    Flash(253, 0.8f, 127, 255, 0);
    const float c =
        ShipType == 3 ? static_cast<float>(0.4 * HyperStock + 1.5) : static_cast<float>(0.2 * HyperStock + 1.5);
    // Three shots straight ahead, the middle one at scale 1.5 and its neighbours at 1.3.
    for (int i = -1; i <= 1; ++i) HyperShot(PlayerX + 16 * i, static_cast<float>(1.5 - 0.2 * std::abs(i)), 0, c);

    struct Side {
        int steps;
        double shrink;
        int turn;
        double stockDamage;
    };
    // Indexed by ship type. Row 0 serves a type out of range and has no steps, so only the three
    // central shots are fired.
    static const Side SIDES[4] = {{0, 0, 0, 0}, {4, 0.15, 4, 0.1}, {2, 0.2, 2, 0.1}, {3, 0.2, 2, 0.2}};
    const Side& side = SIDES[ShipType >= 1 && ShipType <= 3 ? ShipType : 0];
    const float dmg = static_cast<float>(side.stockDamage * HyperStock + 0.75);
    // Each step lies 8 pixels further out, smaller and more turned. For type 1 the last, k = 3, is
    // 46 pixels from the ship at scale 0.55 and heading 17, mirrored on the left.
    for (int k = 0; k < side.steps; ++k) {
        const float scale = static_cast<float>(1 - side.shrink * k);
        HyperShot(PlayerX + 22 + 8 * k, scale, static_cast<float>(side.turn * k + 5), dmg);
        HyperShot(PlayerX - 22 - 8 * k, scale, static_cast<float>(-5 - side.turn * k), dmg);
    }
}

// The part of the laser that varies by ship and mode; damage is baseDamage plus stockDamage for
// each unit of HyperStock.
struct LaserForm {
    int srcX, srcW;
    float hscale;
    double baseDamage;
    double stockDamage;
};
// Index: ship type 1..3; first the normal laser, then the Hyper one.
const LaserForm LASER_FORMS[2][4] = {
    {{0, 40, 0, 0, 0}, {0, 40, 1.2f, 1.05, 0}, {0, 40, 1.5f, 1.2, 0}, {0, 40, 1.2f, 0.9, 0}},
    {{0, 40, 0, 0, 0}, {225, 75, 0.9f, 1.05, 0.2}, {225, 75, 1.2f, 1.2, 0.2}, {225, 75, 0.9f, 1.05, 0.4}},
};

}  // namespace

// SpawnShot writes straight through these sprites, so they must exist before the first shot.
void CreateShotSprites() { CreateSlotSprites(ShotTable); }

void ClearShotTable() { FreeAllSlots(ShotTable); }

bool SpawnShot(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hscale, float vscale,
               float heading, float depth, float speed, int kind, int alpha, float damage) {
    const int slot = TakeFreeSlot(ShotTable);
    // With the table full the shot is dropped; the firing code here ignores the result and carries
    // on.
    if (slot < 0) return false;
    hgeSprite* spr = ShotTable.sprite[slot];
    spr->SetTexture(TableTexture(texture));
    spr->SetTextureRect(srcX, srcY, srcW, srcH);
    // Centres the picture on the shot's position. A laser segment is spawned with height 0, so its
    // anchor is the top edge and the beam is drawn downwards from there.
    spr->SetHotSpot(srcW / 2.0f, srcH / 2.0f);
    spr->SetZ(depth);
    spr->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
    spr->SetColor(0xFFFFFFFF);
    ShotTable.x[slot] = x;
    ShotTable.y[slot] = y;
    ShotTable.hscale[slot] = hscale;
    ShotTable.vscale[slot] = vscale;
    ShotTable.heading[slot] = NormaliseHeading(heading);
    ShotTable.speed[slot] = speed;
    ShotTable.kind[slot] = kind;
    ShotTable.alpha[slot] = alpha;
    ShotTable.damage[slot] = damage;
    ShotTable.age[slot] = 0;
    UseSlot(ShotTable, slot);
    return true;
}

float LaserReach(float d, int* target) {
    *target = -1;
    for (int e = 0; e < ENEMY_SLOTS; ++e) {
        // d shrinks as the loop goes, so later enemies are measured against the shortened beam and
        // the nearest one wins.
        if (EnemyTable.free[e] || !(EnemyTable.maxHp[e] < UNSTOPPABLE_HP) || !LaserCovers(e, d)) continue;
        // The length that brings the tip to this enemy: PlayerY 400, an enemy at y 200 and height
        // 34 give (360 - 200 - 17 + 16) / 1.3, about 122.
        const float dist = static_cast<float>(((PlayerY - 40) - EnemyTable.y[e] - EnemyTable.srcH[e] / 2 + 16) / 1.3);
        // Type 2 is not stopped by enemies of maxHp 2 or less; UpdateLaserSegment harms those
        // separately.
        if (dist < d && (EnemyTable.maxHp[e] > 2 || ShipType != 2)) {
            d = dist;
            *target = e;
        }
    }
    return d;
}

void UpdateShot(int slot) {
    // Counted before the step, so a new shot's first update sees age 1.
    ShotTable.age[slot] += 1;
    ShotTable.heading[slot] = NormaliseHeading(ShotTable.heading[slot]);

    switch (ShotTable.kind[slot]) {
        case SHOT_BURST:
            // Bounds are tested before the move, so a shot that leaves the field now is freed on
            // its next update.
            if (OutsideShotBounds(slot)) FreeSlot(ShotTable, slot);
            break;
        case SHOT_LASER: UpdateLaserSegment(slot); break;
        case SHOT_HYPER:
            EraseBullets(slot);
            if (OutsideShotBounds(slot)) FreeSlot(ShotTable, slot);
            break;
        case SHOT_BOMB:
        case SHOT_AUTOBOMB: UpdateBlast(slot); break;
        default: break;
    }

    const int k = AngleIndex(ShotTable.heading[slot]);
    ShotTable.x[slot] += AngleSinTable[k] * ShotTable.speed[slot];
    ShotTable.y[slot] += AngleCosTable[k] * ShotTable.speed[slot];

    const int kind = ShotTable.kind[slot];
    // Tested at the position after the move, and not for a shot just freed at the bounds. Lasers
    // and blasts have already dealt their damage in the switch.
    if ((kind == SHOT_BURST || kind == SHOT_HYPER) && !ShotTable.free[slot]) HitEnemies(slot);

    // Also reached by a shot freed during this update, so it is still seen at the point where it
    // struck.
    DrawShot(slot);
}

void UpdateShots() {
    // Must come before the flag is set and any shot is stepped, or shots would be tested against
    // the enemies of an earlier pass.
    GatherHittable();
    HittableGathered = true;
    for (int i = 0; i < SHOT_SLOTS; ++i)
        if (!ShotTable.free[i]) UpdateShot(i);
    // Enemies may move once the pass is over, so a later single UpdateShot must go back to the
    // live table.
    HittableGathered = false;
}

void FireBurst() {
    if (ShotTimer <= 0) return;
    ShotTimer -= 1;
    if (HyperTimer == 0) {
        // A timer set to 30 fires at 28, 24, 20, 16 and 12, then rests until it runs out. During a
        // Hyper it fires at 24, 18, 12, 6 and 0.
        if (ShotTimer % 4 == 0 && ShotTimer >= 10) NormalVolley();
    } else if (ShotTimer % 6 == 0) {
        HyperVolley();
    }
}

void ShotKeyAndLaser() {
    // Letting go of the key drops the charge at once, so the next laser must be built up from the
    // start.
    if (!PlayerKeyHeld(BIND_SHOT)) {
        ShotHold = 0;
        LaserCharge = 0;
        return;
    }
    const int p = ShotHold;
    ShotHold = p + 1;
    LaserCharge += 1;
    if (p == 14) {
        // the laser starts on the fifteenth held frame
        ShotHold = 55;
        // The charge begins at 55, a length of 5 * 8.75 = 43.75, and reaches the full 350 at 90.
        LaserCharge = 55;
    }
    // Restarts the burst while the key is held in the early frames; the jump to 55 above puts an
    // end to that, so the laser takes over once the running burst is over.
    if (ShotTimer == 0 && ShotHold <= 30) ShotTimer = 30;
    if (ShotHold <= 49) return;

    const float f = LaserLength();
    const float top = static_cast<float>(PlayerY - f * 1.3 - 24);
    const bool hyper = HyperTimer > 0;
    if (ShotHold % 5 == 0) {
        const int r = hyper ? 127 : 231, g = hyper ? 255 : 101, b = hyper ? 0 : 26;
        Flash(250, 1.4f, r, g, b);
        Flash(251, 1.4f, r, g, b);
        Flash(254, 1.6f, r, g, b);
        Flash(255, 1.6f, r, g, b);
    }
    // A type out of range uses row 0, whose zero width and damage make a laser that neither shows
    // nor harms.
    const int ship = ShipType >= 1 && ShipType <= 3 ? ShipType : 0;
    const LaserForm& form = LASER_FORMS[hyper ? 1 : 0][ship];
    const float damage = static_cast<float>(form.stockDamage * HyperStock + form.baseDamage);
    // Spawned with no height and no speed: UpdateLaserSegment sets the height once it knows how
    // far the beam reaches.
    SpawnShot(12, form.srcX, 0, form.srcW, 0, PlayerX, top, form.hscale, 1.3f, 0, SHOT_DEPTH, 0, SHOT_LASER, 255,
              damage);
}

void RapidFireKey() {
    // Starts a burst only when none is running and ShotHold is 0, so this key does not interfere
    // while the shot key is being held.
    if (PlayerKeyHeld(BIND_RAPID_FIRE) && ShotTimer == 0 && ShotHold == 0) ShotTimer = 30;
}
