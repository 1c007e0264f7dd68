// The play-field frame: the boss-panel slide, then every object table
// advanced and drawn in a fixed painter's order of passes keyed by depth.
#include "playfield/field.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/clock.h"
#include "core/display_settings.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/shots.h"

KL_DEFINE_STATE(FieldState, FIELD_STATE)

namespace {

enum class Stage : uint8_t {
    Effects,
    Layers,
    Fog,
    BackdropDim,
    Enemies,
    Shots,
    HyperRing,
    Bullets,
    Items,
    Stage5Overlay,
    Player
};
// Extra slot filters of a pass.
enum class Filter : uint8_t { None, AirEnemy, GroundEnemy, EffectKindOne, EffectNotKindOne };

// Passes are filtered by the sprite depth of each slot. A bound compares
// either as the double constant or as its float value (S); either way it is
// held as a float: for a double, the one that orders every float depth the
// same way (the least float not below it for >= and <, the greatest not
// above it for > and <=).
enum class DepthTest : uint8_t { Any, GreaterEqual, Greater, LessEqual, Less };
enum class Precision : uint8_t { Double, Single };

struct Bound {
    DepthTest test;
    float value;
};

struct Pass {
    Stage stage;
    Bound low, high;
    Filter filter;
};

constexpr Bound Make(DepthTest test, double v, Precision p) {
    float f = static_cast<float>(v);
    if (p == Precision::Double) {
        const bool least = test == DepthTest::GreaterEqual || test == DepthTest::Less;
        // Depths are positive: the next float either way is one step of the bits.
        if (least && f < v) f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1);
        if (!least && f > v) f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) - 1);
    }
    return {test, f};
}

constexpr Bound ANY{DepthTest::Any, 0};
constexpr Bound GE(double v, Precision p = Precision::Double) { return Make(DepthTest::GreaterEqual, v, p); }
constexpr Bound GT(double v, Precision p = Precision::Double) { return Make(DepthTest::Greater, v, p); }
constexpr Bound LE(double v, Precision p = Precision::Double) { return Make(DepthTest::LessEqual, v, p); }
constexpr Bound LT(double v, Precision p = Precision::Double) { return Make(DepthTest::Less, v, p); }
constexpr Precision S = Precision::Single;

// The painter's order of the play field, back to front.
constexpr Pass PASSES[] = {
    {Stage::Effects, GE(0.89), ANY, Filter::None},
    {Stage::Layers, ANY, ANY, Filter::None},
    {Stage::Fog, ANY, ANY, Filter::None},
    {Stage::BackdropDim, ANY, ANY, Filter::None},
    {Stage::Enemies, GT(0.85, S), ANY, Filter::AirEnemy},
    {Stage::Shots, ANY, ANY, Filter::None},
    {Stage::Effects, GE(0.85), LE(0.88), Filter::EffectNotKindOne},
    {Stage::HyperRing, ANY, ANY, Filter::None},
    {Stage::Bullets, GE(0.8), ANY, Filter::None},
    {Stage::Items, ANY, ANY, Filter::None},
    {Stage::Enemies, ANY, ANY, Filter::GroundEnemy},
    {Stage::Stage5Overlay, ANY, ANY, Filter::None},
    {Stage::Enemies, LE(0.85, S), ANY, Filter::AirEnemy},
    {Stage::Effects, ANY, ANY, Filter::EffectKindOne},
    {Stage::Player, ANY, ANY, Filter::None},
    {Stage::Bullets, GT(0.705), LT(0.8), Filter::None},
    {Stage::Bullets, GT(0.5), LE(0.705), Filter::None},
    {Stage::Effects, GT(0.21), LT(0.85), Filter::EffectNotKindOne},
    {Stage::Bullets, LE(0.5), ANY, Filter::None},
    {Stage::Effects, LE(0.21, S), ANY, Filter::None},
};

[[gnu::always_inline]] inline bool Within(const Bound& b, float z) {
    switch (b.test) {
        case DepthTest::GreaterEqual: return z >= b.value;
        case DepthTest::Greater: return z > b.value;
        case DepthTest::LessEqual: return z <= b.value;
        case DepthTest::Less: return z < b.value;
        default: return true;
    }
}

[[gnu::always_inline]] inline bool InDepth(const Pass& p, float z) { return Within(p.low, z) && Within(p.high, z); }

bool EffectFilter(Filter f, int slot) {
    if (f == Filter::EffectKindOne) return EffectTable.kind[slot] == 1;
    if (f == Filter::EffectNotKindOne) return EffectTable.kind[slot] != 1;
    return true;
}

bool EnemyFilter(Filter f, int slot) {
    if (f == Filter::AirEnemy) return EnemyTable.groundY[slot] == 0;
    if (f == Filter::GroundEnemy) return EnemyTable.groundY[slot] != 0;
    return true;
}

void BossPanelSlide() {
    if (BossActive) {
        HitGauge = 67;
        if (HudSlideY < 32) HudSlideY += 2;
        if (HudSlideY == 32 && HudSlideX > -180) HudSlideX -= 4;
        if (HudSlideX <= -180) HitGauge = 3;
        const float hp = EnemyTable.hp[EnemySlotOf(static_cast<float>(BossSlot))];
        if (!BossCuePlayed && hp > 10 && hp <= 200) {
            PlayOneShot("SE/se_jacs.ogg", SeVolume);
            BossCuePlayed = 1;
        }
    } else {
        if (HudSlideY > 0 && HudSlideX == 0) HudSlideY -= 2;
        if (HudSlideX < 0) HudSlideX += 4;
    }
}

void DrawFog() {
    if (StageNumber != 3 || !During(FrameCounter, 1300, 7000)) return;
    hgeSprite* s = SharedSprite;
    s->SetZ(0.86f);
    s->SetHotSpot(0, 0);
    s->SetTexture(TextureTable[7]);
    s->SetColor(0x9BFFFFFF);
    s->SetTextureRect(0, 0, 512, 512);
    const int drift = 2 * (FrameCounter % 256);
    s->RenderEx(static_cast<float>(64 - drift), 0, 0, 1.0f);
    s->RenderEx(static_cast<float>(576 - drift), 0, 0, 1.0f);
    s->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
}

// Backdrop dimming: everything drawn so far this frame is backdrop (the
// stage's pictures, its layers, the fog); black laid over it darkens that
// alone. A quad of its own, so no sprite of the game changes.
void DimBackdrop() {
    const int alpha = BackdropDimAlpha();
    if (alpha == 0) return;
    const uint32_t black = static_cast<uint32_t>(alpha) << 24;
    hgeQuad q{};
    q.v[0] = {0, 0, 0.88f, black, 0, 0};
    q.v[1] = {640, 0, 0.88f, black, 1, 0};
    q.v[2] = {640, 480, 0.88f, black, 1, 1};
    q.v[3] = {0, 480, 0.88f, black, 0, 1};
    q.tex = 0;
    q.blend = BLEND_COLORMUL_ALPHABLEND;
    EngineInterface->Gfx_RenderQuad(&q);
}

// The same darkening for a picture of the backdrop drawn later over play.
uint32_t Dimmed(uint32_t argb, int alpha) {
    const uint32_t keep = static_cast<uint32_t>(255 - alpha);
    uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= (((argb >> shift) & 0xFFu) * keep / 255) << shift;
    return out;
}

void DrawHyperRing() {
    if (HyperTimer <= 0) return;
    hgeSprite* s = SharedSprite;
    s->SetZ(0.85f);
    s->SetHotSpot(44, 44);
    s->SetTexture(TextureTable[SHEET_HUD]);
    s->SetColor(0xFFFFFFFF);
    s->SetTextureRect(0, 424, 88, 88);
    s->RenderEx(PlayerX, PlayerY, 0, 1.0f);
    s->SetTextureRect(164, 467, 13, 4);
    s->SetHotSpot(45, 3.5f);
    const double full = ShipType == 3 ? 2048 : 1024;
    const int ticks = static_cast<int>(HyperTimer / full * 360);
    for (int i = 0; i < ticks; ++i) s->RenderEx(PlayerX, PlayerY, static_cast<float>((i + 90) / 57.3), 1.0f);
    s->SetHotSpot(0, 0);
}

// The second backdrop picture of stage 5, over the one its script draws.
void DrawStage5Overlay() {
    if (StageNumber != 5) return;
    hgeSprite* sp = SharedSprite;
    sp->SetZ(0.89f);
    sp->SetHotSpot(112, 185);
    const float s = BackdropScroll;
    const float srcX = BackdropOffsetX;
    // The haze belongs to the backdrop: dimmed with it, its colours only lent.
    const int dim = BackdropDimAlpha();
    auto piece = [&](int texture, float srcY, float y) {
        sp->SetTexture(TableTexture(texture));
        sp->SetTextureRect(srcX, srcY, 224, 370);
        if (dim == 0) {
            sp->RenderEx(320, y, 0, 1.3f);
            return;
        }
        uint32_t colours[4];
        for (int i = 0; i < 4; ++i) {
            colours[i] = sp->GetColor(i);
            sp->SetColor(Dimmed(colours[i], dim), i);
        }
        sp->RenderEx(320, y, 0, 1.3f);
        for (int i = 0; i < 4; ++i) sp->SetColor(colours[i], i);
    };
    if (s <= 2177) {
        piece(38, 2630 - s, 240);
    } else if (s <= 2547) {
        piece(38, 0, static_cast<float>((s - 2177) * 1.3 + 240));
        piece(40, 2130, static_cast<float>(240 - (2546 - s) * 1.3));
    } else if (s <= 4200) {
        piece(40, 2130 - (s - 2547), 240);
    }
    sp->SetHotSpot(0, 0);
}

// One routine per pass, so that its depth bounds and filter are constants
// in the loops over every slot.
template <size_t N>
void RunPass() {
    constexpr Pass p = PASSES[N];
    switch (p.stage) {
        case Stage::Effects:
            ForEachSlotInUse(EffectTable, [&](int i) {
                if (EffectFilter(p.filter, i) && InDepth(p, EffectTable.depth[i])) UpdateEffect(i);
            });
            break;
        case Stage::Layers:
            for (int i = 0; i < LayerCount && i < LAYER_SLOTS; ++i) UpdateLayer(i);
            break;
        case Stage::Fog: DrawFog(); break;
        case Stage::BackdropDim: DimBackdrop(); break;
        case Stage::Enemies:
            ForEachSlotInUse(EnemyTable, [&](int i) {
                if (EnemyFilter(p.filter, i) && InDepth(p, EnemyTable.depth[i])) UpdateEnemy(i);
            });
            break;
        case Stage::Shots: UpdateShots(); break;
        case Stage::HyperRing: DrawHyperRing(); break;
        case Stage::Bullets:
            ForEachSlotInUse(BulletTable, [&](int i) {
                if (InDepth(p, BulletTable.depth[i])) UpdateBullet(i);
            });
            break;
        case Stage::Items: ForEachSlotInUse(ItemTable, UpdateItem); break;
        case Stage::Stage5Overlay: DrawStage5Overlay(); break;
        case Stage::Player: PlayerFrame(); break;
    }
}

template <size_t... N>
void RunPasses(std::index_sequence<N...>) {
    (RunPass<N>(), ...);
}

}  // namespace

void PlayFieldFrame() {
    BossPanelSlide();
    if (GameMode > MODE_PLAY) return;
    RunPasses(std::make_index_sequence<std::size(PASSES)>());
}
