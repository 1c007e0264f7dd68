// Stage 2: a long ground picture scrolls under the play field, ground
// enemies ride on it, fliers come in waves, the mid-boss tank at 2300 and the
// boss at 6500.
#include "core/resources.h"
#include "core/stage_state.h"
#include "enemies/enemy_type_ids.h"
#include "gfx/sprite.h"
#include "playfield/layers.h"
#include "stages/scroll_schedule.h"
#include "stages/stage_records.h"
#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                               sheet  source               position   scale       heading depth speed type hp   alpha
constexpr Spawn WALKER  = Template(6,  176, 512, 60,  66,   500, 0,    1.2f, 1.2f, 0,      0.7f, 1,    12,  1,   255);
constexpr Spawn DART    = Template(6,  0,   256, 32,  32,   0,   0,    1,    1,    180,    0.7f, 4,    14,  1,   255);
constexpr Spawn POD     = Template(6,  0,   288, 32,  32,   0,   0,    1,    1,    180,    0.7f, 0.6,  15,  30,  255);
// Walker, Gun and Tank leave the template position at 500, 0; their helpers put the place on the
// ground picture into Params instead.
constexpr Spawn GUN     = Template(6,  406, 128, 29,  47,   500, 0,    1,    1,    0,      0.7f, 0,    18,  50,  255);
// The hp of 0 is a placeholder that Tank() fills in, as Cruiser() does for CRUISER.
constexpr Spawn TANK    = Template(35, 0,   40,  104, 76,   500, 0,    1,    1,    180,    0.7f, 0,    17,  0,   255);
constexpr Spawn CRUISER = Template(35, 0,   380, 164, 79,   0,   -32,  1.2f, 1.2f, 180,    0.7f, 0,    22,  0,   255);
// clang-format on

// Ground enemies: (ground x, ground y, variant) on the picture.
constexpr Spawn Walker(float heading, float gx, float gy, float v) { return WALKER.Heading(heading).Params(gx, gy, v); }
constexpr Spawn Gun(float heading, float gx, float gy, float v) { return GUN.Heading(heading).Params(gx, gy, v); }
constexpr Spawn Tank(float hp, float gx, float gy, float v) { return TANK.Hp(hp).Params(gx, gy, v); }
constexpr Spawn DartAt(float x0) { return DART.X(Rnd(x0, 144)); }
constexpr Spawn Pod(float x) { return POD.X(x); }
constexpr Spawn Cruiser(float x, float hp) { return CRUISER.X(x).Hp(hp); }

constexpr Spawn WALKERS_750[] = {Walker(90, -10, 1440, 3), Walker(90, -10, 1490, 3)};
constexpr Spawn WALKERS_1400[] = {Walker(90, -10, 1680, 4), Walker(90, -10, 1730, 3)};
constexpr Spawn WALKERS_1800[] = {Walker(270, 224, 1900, 0), Walker(270, 224, 1950, 0)};
constexpr Spawn GUN_AND_TANK_1580[] = {Gun(90, 60, 1850, -1), Tank(60, 60, 1840, 2)};
// Ground x 30 and 194 lie 82 to either side of 112, the middle of the 224-pixel-wide picture.
constexpr Spawn TANKS_5800[] = {Tank(40, 30, 5100, 2), Tank(40, 194, 5100, 2)};
// The walkers alternate between the left edge (-10) and the right edge (224), and each starts 50
// ground units further on than the one before.
constexpr Spawn WALKERS_3900[] = {Walker(90, -10, 3750, 0), Walker(270, 224, 3800, 1), Walker(90, -10, 3850, 0),
                                  Walker(270, 224, 3900, 1)};

// Params places the tank at ground x 112, the middle of the picture.
constexpr Arrival MID_BOSS = {
    .alarmS = 512,
    .boss =
        Template(6, 531, 737, 259, 214, 320, 0, 1.1f, 1.1f, 0, 0.85f, 0, MT_MIDBOSS2, 1000, 255).Params(112, 2500, -1),
};
constexpr Arrival BOSS = {
    .clearWork = true,
    .music = "Music/music2boss.mp3",
    .boss = Template(36, 0, 0, 153, 204, 0, 180, 1, 1, 80, 0.8f, 0, MT_BOSS2, 3000, 255),
};

void Scene() {
    BackdropOffsetX = 0;
    // The scroll schedule changes this value by steps and does not set it outright, so the stage
    // has to start from 0 or the whole picture would be shifted.
    BackdropScroll = 0;
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
}

void Piece(int sheet, float srcY, float y) {
    SharedSprite->SetTexture(TableTexture(sheet));
    // The 224 x 370 window drawn at scale 1.3 covers about 291 x 481 pixels, just enough for a
    // height of 480. BackdropOffsetX shifts the window sideways on the sheet.
    SharedSprite->SetTextureRect(BackdropOffsetX, srcY, 224, 370);
    SharedSprite->RenderEx(320, y, 0, 1.3f, 1.3f);
}

// Sheet 34 then sheet 38, joined over scroll 2630..3000.
void Backdrop() {
    const float s = BackdropScroll;
    // SharedSprite keeps whatever its last user set, so depth, colour, blend mode and hot spot are
    // set again before drawing. The hot spot is the middle of the 224 x 370 window, which makes
    // Piece's coordinates centre positions.
    SharedSprite->SetZ(0.9f);
    SharedSprite->SetColor(0xFFFFFFFF);
    SharedSprite->SetBlendMode(2);
    SharedSprite->SetHotSpot(112, 185);
    if (s <= 2630) {
        // The window moves up the sheet as the scroll grows, so the ground moves down the screen:
        // source y is 2630 at scroll 0 and 0 at scroll 2630.
        Piece(34, 2630 - s, 240);
    } else if (s <= 3000) {
        // Sheet 34 has run out of rows, so its top window slides down while the bottom window of
        // sheet 38 follows from above. At scroll 2800 the centres are 461 and -20, which is 481
        // apart: one scaled window height (1.3 x 370), so the seam stays closed.
        Piece(34, 0, 240 + 1.3f * (s - 2630));
        Piece(38, 2630, 240 - 1.3f * (3000 - s));
    } else if (s <= 5630) {
        // Picks up where the join ends: source y is 2630 at scroll 3000 and reaches 0 at 5630.
        // Past that no piece is drawn.
        Piece(38, 2630 - (s - 3000), 240);
    }
    // Puts the hot spot back to the corner for the sprite's next user; the other settings stay as
    // they are.
    SharedSprite->SetHotSpot(0, 0);
}

// These waves are over by 2100, before the mid-boss at 2300. The later walker and Dart waves sit
// in the gated table.
constexpr Row UNGATED[] = {
    Spawns(Every(150, 350, 50), Walker(270, 224, 950, 0)),
    Spawns(Every(250, 450, 50), Walker(90, -10, 1030, 0)),
    Spawns(Every(300, 500, 50), Walker(270, 224, 1070, 0)),
    Spawns(Every(750, 1100, 50), WALKERS_750),
    Spawns(Every(1400, 1650, 50), WALKERS_1400),
    Spawns(Every(1800, 2050, 50), WALKERS_1800),
    Spawns(Every(100, 200, 6), DartAt(176)),
    Spawns(Every(240, 340, 6), DartAt(320)),
    Spawns(Every(1100, 1200, 6), DartAt(320)),
    Spawns(Every(1700, 1800, 6), DartAt(320)),
    Spawns(Every(2000, 2100, 6), DartAt(176)),
};

// Warning and Fade start at 6200, 300 frames ahead of the boss, and Hold spans that same stretch.
// A change to the boss frame has to move these rows as well.
constexpr Row GATED[] = {
    Music(At(2), "Music/music2.ogg"),
    Spawns(At(380), Pod(240)),
    Spawns(At(450), Gun(240, 160, 1200, -1)),
    Spawns(At(580), Tank(60, -15, 1170, 2)),
    Spawns(At(620), Gun(120, 20, 1304, -1)),
    Spawns(At(630), Pod(400)),
    Spawns(At(680), Tank(60, 239, 1270, 2)),
    Spawns(At(780), Tank(60, -15, 1370, 2)),
    Spawns(At(820), Gun(240, 160, 1404, -1)),
    Spawns(Frames(900, 1150), Pod(400)),
    Spawns(At(1300), Pod(240)),
    Spawns(At(1450), Pod(400)),
    Spawns(At(1580), GUN_AND_TANK_1580),
    Spawns(At(1800), Pod(240)),
    Spawns(At(1900), Gun(270, 160, 2050, -1)),
    Spawns(At(2000), Tank(60, -10, 2030, 2)),
    Spawns(At(2060), Tank(60, 230, 2120, 2)),
    Arrive(At(2300), MID_BOSS),
    Spawns(Frames(3500, 3700, 3900, 4100), Pod(400)),
    Spawns(Frames(3600, 3800, 4000), Pod(240)),
    Spawns(At(4500), Cruiser(320, 200)),
    Spawns(At(5100), Cruiser(240, 200)),
    Spawns(At(5700), Cruiser(400, 150)),
    Spawns(At(5800), TANKS_5800),
    Warning(6200),
    Arrive(At(6500), BOSS),
    Fade(6200),
    Spawns(Every(3900, 4300, 50), WALKERS_3900),
    Spawns(Every(4800, 5100, 50), Walker(270, 224, 4420, -1)),
    Spawns(Every(5100, 5600, 50), Walker(90, -10, 4770, -1)),
    Spawns(Every(5500, 5600, 6), DartAt(320)),
    Spawns(Every(5900, 6000, 6), DartAt(176)),
    Hold(6200, 6500),
};

}  // namespace

extern const StageRecord STAGE2 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = SCROLL_SCHEDULE,
    .ungated = UNGATED,
    .gated = GATED,
};
