// Stage 3: an air battle over a looping cloud picture. Warships carry
// turrets tied to them; a pseudo-3D girder strip runs from 1300 until a flash
// at 7000 clears it for the flagship; mid-boss at 3850, boss at 10700.
#include "core/resources.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy_type_ids.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/layers.h"
#include "stages/scroll_schedule.h"
#include "stages/stage_records.h"
#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                                 sheet  source              position  scale       heading depth  speed type hp     alpha
constexpr Spawn FAN       = Template(35, 116, 0,   51,  52,   0, 0,     1,    1,    180,    0.7f,  3,    30,  3,     255);
constexpr Spawn DART      = Template(6,  0,   256, 32,  32,   0, 0,     1,    1,    180,    0.7f,  4,    14,  1,     255);
constexpr Spawn BOMBER    = Template(35, 0,   485, 97,  69,   0, -32,   1.2f, 1.2f, 180,    0.7f,  1,    31,  0,     255);
constexpr Spawn WARSHIP   = Template(38, 0,   83,  320, 202,  0, 0,     1,    1,    0,      0.86f, 0,    27,  50000, 255);
constexpr Spawn CANNON    = Template(35, 0,   40,  104, 76,   0, 0,     1,    1,    180,    0.7f,  0,    28,  0,     255);
constexpr Spawn POD       = Template(35, 170, 0,   46,  49,   0, 0,     1.2f, 1.2f, 180,    0.7f,  0,    29,  20,    255);
constexpr Spawn FLANK_GUN = Template(36, 0,   377, 82,  135,  0, 0,     1.2f, 1.2f, 0,      0.7f,  0,    34,  50,    255);
// clang-format on

constexpr Spawn Fan(float speed, Num x) { return FAN.Speed(speed).X(x); }
constexpr Spawn Dart(Num x) { return DART.X(x); }
constexpr Spawn Bomber(float x, float hp) { return BOMBER.X(x).Hp(hp); }
// A Warship and the turrets after it ride together: each child's variant is the ship's slot.
constexpr Spawn Warship(float x, float y, float heading, float speed, int alpha, float variant) {
    return WARSHIP.Pos(x, y).Heading(heading).Speed(speed).Alpha(alpha).Variant(variant);
}
// Child() ties the turret to the ship spawned before it, so a Cannon, Pod or FlankGun has to come
// after its ship. The positions are in the ship's own coordinates, not offsets from it.
constexpr Spawn Cannon(float x, float y, float hp) { return CANNON.Pos(x, y).Hp(hp).Child(); }
constexpr Spawn Pod(float x, float y) { return POD.Pos(x, y).Child(); }
constexpr Spawn FlankGun(float x, float y, float heading) { return FLANK_GUN.Pos(x, y).Heading(heading).Child(); }

// Lin(a, b) gives x = a * frame + b. At frame 1200 the two Fans start at 2400 - 2080 = 320 and
// 2400 - 2220 = 180, and both move right by 2 pixels per frame. Moving the wave to another frame
// means working out b again.
constexpr Spawn FANS_1200[] = {Fan(4, Lin(2, -2080)), Fan(4, Lin(2, -2220))};
constexpr Spawn FANS_3600[] = {Fan(4, Lin(1, -3280)), Fan(4, Lin(1, -3480))};
constexpr Spawn FANS_10100[] = {Fan(4, Lin(1, -9780)), Fan(4, Lin(1, -9980))};

// The last argument of Warship matches the number of turrets that follow, here two Cannons and a
// Pod, so 3. The other Warship lists keep to this too; change both together.
constexpr Spawn WARSHIP_300[] = {Warship(0, 240, 70, 0, 254, 3), Cannon(60, 180, 50), Cannon(-60, 180, 50),
                                 Pod(0, 250)};
constexpr Spawn WARSHIP_800[] = {Warship(640, 240, 290, 0, 254, 3), Pod(700, 180), Pod(580, 180), Cannon(640, 250, 50)};
// Times repeats an entry with a fixed step: four Pods at x 70, 15, -40 and -95, then two at 30 and
// -30. Together they make the 6 given to the ship.
constexpr Spawn WARSHIP_1700[] = {Warship(0, 160, 110, 1, 255, 6), Pod(70, 90).Times(4, -55, 0),
                                  Pod(30, 150).Times(2, -60, 0)};
constexpr Spawn WARSHIP_2100[] = {Warship(640, 160, 250, 1, 255, 5),
                                  Cannon(730, 90, 50),
                                  Cannon(550, 90, 50),
                                  Pod(640, 90),
                                  Pod(670, 150),
                                  Pod(610, 150)};
constexpr Spawn WARSHIP_2400[] = {Warship(0, 200, 110, 1, 255, 4), Cannon(60, 130, 30), Cannon(-60, 130, 30),
                                  Pod(0, 130), Cannon(0, 190, 30)};
constexpr Spawn WARSHIP_2700[] = {Warship(640, 160, 250, 1, 255, 6), Pod(710, 90).Times(4, -55, 0),
                                  Pod(670, 150).Times(2, -60, 0)};
constexpr Spawn BOMBERS_3100[] = {Bomber(270, 30), Bomber(370, 30)};
constexpr Spawn BOMBERS_3350[] = {Bomber(240, 50), Bomber(400, 50)};
constexpr Spawn BOMBERS_9950[] = {Bomber(270, 50), Bomber(370, 50)};

constexpr Arrival MID_BOSS = {
    .alarmS = 512,
    .boss = Template(36, 262, 417, 250, 94, 192, 510, 0.3f, 0.3f, 17.5, 0.8f, 0, MT_MIDBOSS3, 2000, 155),
};
// The boss rides on the last Warship: its variant is that ship's slot.
constexpr Spawn LAST_WARSHIP[] = {WARSHIP.Pos(640, 60).Heading(250).Speed(2.25).Carrier()};
// The ship in .before has to exist first, because the boss is its child and needs its slot. The
// boss starts at 640, 40, which is 20 pixels above the ship's own start.
constexpr Arrival BOSS = {
    .before = LAST_WARSHIP,
    .clearWork = true,
    .music = "Music/music3boss.mp3",
    .boss = Template(36, 0, 0, 120, 100, 640, 40, 0.5f, 0.5f, 0, 0.7f, 0, MT_BOSS3, 50000, 255).Child(),
};

void Scene() {
    BackdropOffsetX = 0;
    BackdropScroll = 0;
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 45 / 57.3f, 0);
}

// The cloud picture slides 4 source pixels a frame and repeats every 100 frames.
void Backdrop() {
    SharedSprite->SetZ(0.9f);
    // The middle of the 200 x 360 window, so the picture is centred on 320, 240 and covers 300 x
    // 540 pixels at scale 1.5.
    SharedSprite->SetHotSpot(100, 180);
    SharedSprite->SetColor(0xFFFFFFFF);
    SharedSprite->SetBlendMode(2);
    SharedSprite->SetTexture(TableTexture(34));
    // Source y falls from 360 at frame 0 to -36 at frame 99, then starts again at 360, so one
    // round is 400 source pixels. Adding 100 before the remainder keeps it from going negative for
    // a counter just below 0: -1 gives 99, not -1.
    SharedSprite->SetTextureRect(0, static_cast<float>(360 - 4 * ((FrameCounter + 100) % 100)), 200, 360);
    SharedSprite->RenderEx(320, 240, 0, 1.5f, 1.5f);
    SharedSprite->SetHotSpot(0, 0);
}

void Flash() { SpawnEffect(5, 64, 96, 8, 8, 320, 240, 60, 60, 0, 0.2f, 10, 255, 255, 255, 255, 0, 0); }

void FlashAndGirderStrip() {
    Flash();
    // The layers stand 512 apart in z, from 256 to 4864, which matches their source height of 512.
    // They stay in the table until ClearStripWithFlash.
    for (int k = 0; k < 10; ++k)
        AddBackgroundLayer(40, 0, 0, 256, 512, 0, 256, static_cast<float>(256 + 512 * k), 0, 90 / 57.3f, 2);
}

void ClearStripWithFlash() {
    // Zeroing the count retires every layer at once, since DrawLayer ignores an index at or past
    // LayerCount. The sprites are not deleted; they belong to the table positions and are used
    // again.
    LayerCount = 0;
    Flash();
}

// The flagship and its 26 turrets and ten flank guns.
void Flagship() {
    // The ship starts at 0, 0, so the turret coordinates below read directly as offsets from it.
    // It shares type 27 and hp 50000 with WARSHIP.
    static constexpr Spawn FLAGSHIP =
        Template(39, 0, 0, 560, 480, 0, 0, 1, 1, 250, 0.86f, 0, 27, 50000, 255).Variant(128);
    // Passed through every SpawnEntry call below to carry the ship's slot to its children. The
    // flagship therefore has to be spawned first, and no other ship may come in between.
    float ship = 0;
    const int f = FrameCounter;
    SpawnEntry(FLAGSHIP, f, 0, ship);
    // 13 rows, 70 apart, from y -420 to 420. Each row puts one Cannon and one Pod on opposite
    // sides, which makes the 26 turrets.
    for (int k = -6; k <= 6; ++k) {
        const float y = static_cast<float>(70 * k);
        // Compared with 0 and not with 1, because in C++ a negative odd k leaves -1. With == 1 the
        // rows -5, -3 and -1 would be laid out like the even ones, and the sides would stop
        // alternating in the upper half.
        if (k % 2 != 0) {
            SpawnEntry(Cannon(-112, y, 30), f, 0, ship);
            SpawnEntry(Pod(112, y), f, 0, ship);
        } else {
            SpawnEntry(Pod(-112, y), f, 0, ship);
            SpawnEntry(Cannon(112, y, 30), f, 0, ship);
        }
    }
    // Gives y -310, -137, 36, 209 and 382. The guns at x -240 and 240 get headings 270 and 90, so
    // the two sides face opposite ways.
    for (int k = -2; k <= 2; ++k) {
        const float y = static_cast<float>(173 * k + 36);
        SpawnEntry(FlankGun(-240, y, 270), f, 0, ship);
        SpawnEntry(FlankGun(240, y, 90), f, 0, ship);
    }
}

// The Lin offsets are matched to each row's frames so that the waves sweep the field: the Dart row
// from 8200 goes from x 170 through 320 at 8250 to 470, and the one from 9350 runs back from 470
// to 170.
constexpr Row UNGATED[] = {
    Spawns(Every(50, 120, 12), Fan(3, Lin(2, 80))),
    Spawns(Every(150, 250, 6), Dart(Lin(3, -280))),
    Spawns(Every(220, 290, 12), Fan(3, Lin(2, -120))),
    Spawns(Every(550, 620, 12), Fan(3, Lin(2, -780))),
    Spawns(Every(650, 720, 12), Fan(3, Lin(2, -1120))),
    Spawns(Every(1050, 1120, 12), Fan(3, Lin(2, -1920))),
    Spawns(Every(1150, 1220, 12), Fan(3, Lin(2, -1980))),
    Spawns(Every(1200, 1270, 10), FANS_1200),
    Spawns(Every(3600, 3800, 30), FANS_3600),
    Spawns(Every(3600, 3800, 6), Dart(Rnd(200, 240))),
    Spawns(Every(8200, 8300, 6), Dart(Lin(3, 320 - 24750))),
    Spawns(Every(10100, 10300, 30), FANS_10100),
    Spawns(Every(10100, 10300, 6), Dart(Rnd(200, 240))),
    Spawns(Every(9350, 9450, 6), Dart(Lin(-3, 320 + 28200))),
};

// The strip is cleared at 7000 and the flagship arrives at 7001, one frame later, so the flash
// comes first. The paired Bomber rows interleave: x 270 at 1400 and 1520, x 370 at 1460 and 1580.
constexpr Row GATED[] = {
    Music(At(2), "Music/music3.mp3", 60),
    Spawns(At(300), WARSHIP_300),
    Spawns(At(800), WARSHIP_800),
    Call(At(1300), FlashAndGirderStrip),
    Spawns(Frames(1400, 1520), Bomber(270, 50)),
    Spawns(Frames(1460, 1580), Bomber(370, 50)),
    Spawns(At(1700), WARSHIP_1700),
    Spawns(At(2100), WARSHIP_2100),
    Spawns(At(2400), WARSHIP_2400),
    Spawns(At(2700), WARSHIP_2700),
    Spawns(At(3100), BOMBERS_3100),
    Spawns(At(3350), BOMBERS_3350),
    Arrive(At(3850), MID_BOSS),
    Spawns(Frames(6100, 6300, 6500, 6700), Bomber(270, 50)),
    Spawns(Frames(6200, 6400, 6600, 6800), Bomber(370, 50)),
    Call(At(7000), ClearStripWithFlash),
    Call(At(7001), Flagship),
    Spawns(Frames(9550, 9750), Bomber(270, 50)),
    Spawns(Frames(9650, 9850), Bomber(370, 50)),
    Spawns(At(9950), BOMBERS_9950),
    Warning(10450),
    Arrive(At(10700), BOSS),
};

// After the gated block: these also run during a boss phase.
constexpr Row TAIL[] = {
    Hold(10400, 10700),
    Fade(10450),
};

}  // namespace

// Hold and Fade go in .tail here, so the boss frame 10700 is tied to rows in two tables: GATED and
// TAIL.
extern const StageRecord STAGE3 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = SCROLL_SCHEDULE,
    .ungated = UNGATED,
    .gated = GATED,
    .tail = TAIL,
};
