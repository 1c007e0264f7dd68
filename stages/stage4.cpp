// Stage 4: a fleet battle. Carriers cross with rows of escorts tied to them,
// fliers cross in pairs, a rotating hexagonal tunnel is built at 3400 while
// the camera turns; the mid-boss at 3600 moves the clock to 7610 when it
// falls; the boss at 9700.
#include "core/resources.h"
#include "core/state.h"
#include "enemies/enemy_type_ids.h"
#include "gfx/sprite.h"
#include "playfield/layers.h"
#include "stages/stage_records.h"
#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                               sheet  source              position  scale     heading depth  speed type hp     alpha
constexpr Spawn DARTER  = Template(6,  629, 519, 32,  37,   0, 0,     1, -1,    0,      0.7f,  5,    40,  1,     255);
constexpr Spawn SAUCER  = Template(36, 0,   0,   143, 94,   0, 0,     1, 1,     180,    0.7f,  0,    41,  0,     255);
constexpr Spawn CARRIER = Template(36, 0,   361, 474, 151,  0, 0,     1, 1,     0,      0.86f, 0,    27,  50000, 255);
constexpr Spawn ESCORT  = Template(35, 388, 0,   62,  40,   0, 0,     1, 1,     180,    0.7f,  0,    42,  5,     255);
// The hp of 30 is final, as Cannon() here sets the place and scale but not the hp.
constexpr Spawn CANNON  = Template(35, 0,   40,  104, 76,   0, 0,     1, 1,     180,    0.7f,  0,    28,  30,    255);
constexpr Spawn POD     = Template(35, 170, 0,   46,  49,   0, 0,     1.2f, 1.2f, 180,  0.7f,  0,    29,  20,    255);
// clang-format on

constexpr Spawn Darter(float x, float y, float heading, int alpha) {
    return DARTER.Pos(x, y).Heading(heading).Alpha(alpha);
}
constexpr Spawn Saucer(float x, float hp) { return SAUCER.X(x).Hp(hp); }
// The escorts, cannons and pods after a Carrier ride on it (variant = its slot).
constexpr Spawn Carrier(float x, float y, float heading, float speed, int alpha, float variant) {
    return CARRIER.Pos(x, y).Heading(heading).Speed(speed).Alpha(alpha).Variant(variant);
}
// The row runs to the left in steps of 70: Escorts(600, -120, 6) stands at x 600, 530, 460, 390,
// 320 and 250. n has to match the last argument of the Carrier before it.
constexpr Spawn Escorts(float x, float y, int n) { return ESCORT.Pos(x, y).Times(n, -70, 0).Child(); }
// y is fixed at -130, which suits the twin Carriers: they start at y -100, so the guns sit 30
// above their centre.
constexpr Spawn Cannon(float x, float scale) { return CANNON.Pos(x, -130).Scale(scale, scale).Child(); }
constexpr Spawn Pod(float x) { return POD.Pos(x, -130).Child(); }

constexpr Spawn PAIR_A[] = {Darter(170, 160, 70, 255), Darter(470, 160, 290, 254)};
constexpr Spawn PAIR_B[] = {Darter(240, 0, 120, 255), Darter(400, 0, 240, 254)};
// Takes the array by reference and returns a view into it, without copying. The array must outlive
// the row that uses it, as the constexpr arrays at file level do; a local array would leave the
// view dangling.
constexpr std::span<const Spawn> FirstOf(const Spawn (&pair)[2]) { return {pair, 1}; }
constexpr std::span<const Spawn> SecondOf(const Spawn (&pair)[2]) { return {pair + 1, 1}; }

// Order matters: children belong to the last Carrier before them, so the nine escorts ride the
// first and the six the second. Swapping the second Carrier with the first escort row would tie
// all 15 to one ship. The Saucer is not a child and flies on its own.
constexpr Spawn WEST_ROW_NORTH_ROW_SAUCER[] = {
    Carrier(-100, 160, 90, 1, 255, 9),
    Escorts(0, 140, 9),  // West row
    Carrier(480, -100, 180, 2, 252, 6),
    Escorts(600, -120, 6),  // North row
    Saucer(370, 100),
};
constexpr Spawn WEST_ROW_NORTH_ROW[] = {
    Carrier(-100, 160, 90, 1, 255, 9),
    Escorts(0, 140, 9),
    Carrier(480, -100, 180, 2, 252, 6),
    Escorts(600, -120, 6),
};
constexpr Spawn WEST_LOW_ROW[] = {Carrier(-100, 300, 90, 3, 255, 6), Escorts(0, 280, 6)};
constexpr Spawn WEST_LOW_ROW_SAUCER_370[] = {Carrier(-100, 300, 90, 3, 255, 6), Escorts(0, 280, 6), Saucer(370, 50)};
constexpr Spawn WEST_LOW_ROW_SAUCER_270[] = {Carrier(-100, 300, 90, 3, 255, 6), Escorts(0, 280, 6), Saucer(270, 60)};
// Differs from WEST_LOW_ROW_SAUCER_370 in the Saucer's hp alone, 60 in place of 50.
constexpr Spawn WEST_LOW_ROW_SAUCER_370B[] = {Carrier(-100, 300, 90, 3, 255, 6), Escorts(0, 280, 6), Saucer(370, 60)};
// The last arguments 6 and 3 match the two escort rows, the second of which stands at x 152, 82
// and 12.
constexpr Spawn TWIN_ROWS[] = {
    Carrier(552, -100, 180, 1, 251, 6),
    Escorts(600, -120, 6),
    Carrier(88, -100, 180, 1, 251, 3),
    Escorts(152, -120, 3),
};
constexpr Spawn SAUCERS_1150[] = {Saucer(250, 80), Saucer(390, 80)};

// Twin guns: two Carriers, each with the two children that follow it.
constexpr Spawn TWIN_CARRIER_EAST = Carrier(552, -100, 180, 1, 251, 2);
constexpr Spawn TWIN_CARRIER_WEST = Carrier(88, -100, 180, 1, 251, 2);
// The halves mirror each other about x 320: Carriers at 320 +/- 232, Pods at 320 +/- 30 and
// Cannons at 320 +/- 120. The list is used at 7620 and again at 8600, so a change shows up in both
// places.
constexpr Spawn TWIN_GUNS_7620[] = {TWIN_CARRIER_EAST, Pod(350), Cannon(440, 1),
                                    TWIN_CARRIER_WEST, Pod(290), Cannon(200, 1)};
constexpr Spawn TWIN_GUNS_8050[] = {TWIN_CARRIER_EAST, Cannon(360, 0.8f), Cannon(460, 0.8f),
                                    TWIN_CARRIER_WEST, Cannon(280, 0.8f), Cannon(180, 0.8f)};
constexpr Spawn TWIN_GUNS_8250[] = {TWIN_CARRIER_EAST, Pod(350), Pod(410), TWIN_CARRIER_WEST, Pod(290), Pod(230)};

constexpr Arrival MID_BOSS = {
    .alarmS = 512,
    .clearWork = true,
    .boss = Template(36, 320, 0, 188, 173, 320, 580, 1, 1, 0, 0.8f, 0, MT_MIDBOSS4, 2000, 255),
};
// Spawned with no height: the boss's behaviour gives it its picture.
constexpr Arrival BOSS = {
    .clearWork = true,
    .music = "Music/music4boss.mp3",
    .boss = Template(36, 164, 148, 148, 0, 320, 80, 1.2f, 1.5f, 0, 0.7f, 0, MT_BOSS4, 5000, 255),
};

void Scene() {
    CameraFocal = 1000;
    // The yaw starts at -40 degrees; Backdrop adds 40 back when it turns the yaw into a source
    // position.
    CameraPose = MakeCameraPose(0, 0, -5024, -40 / 57.3f, 0, 0);
}

// Pans across the nebula with the camera's turn; the camera turns here too,
// before the yaw wrap.
void Backdrop() {
    const float f = static_cast<float>(FrameCounter);
    const float yawDeg = CameraPose.yaw * 57.3f;
    // These starting values hold from frame 4800 on; the earlier ranges below override part of
    // them.
    float srcX = 4 * (yawDeg + 40), srcY = 0, scale = 1;
    if (FrameCounter < 3400) {
        // Before the turn the picture drifts with the frame count: source x is 900 at frame 0 and
        // about 50 just before 3400.
        srcX = 900 - 0.25f * f;
        scale = 0.8f;
    } else if (FrameCounter <= 3599) {
        // The old drift and the pan from the camera's turn are added together, so neither end
        // jumps. At 3400 the sum is 50 + 0; by 3600 the drift has run down to 0 and the turn has
        // brought about 160.
        srcX = 900 - 0.25f * f + 4 * (yawDeg + 40);
        // Rises from 0 at 3400 through 60 at 3500 towards 120 at 3600, while the scale grows from
        // 0.8 to 1.
        srcY = (120 * f - 408000) / 200;
        scale = 0.8f + 0.001f * (f - 3400);
    } else if (FrameCounter <= 4799) {
        // Takes over at 120 and falls by 1 every 10 frames, reaching 0 at 4800, where the default
        // srcY of 0 follows on smoothly.
        srcY = 120 - (f - 3600) / 10;
    }
    SharedSprite->SetZ(0.92f);
    SharedSprite->SetHotSpot(300, 300);
    SharedSprite->SetColor(0xFFFFFFFF);
    SharedSprite->SetBlendMode(2);
    SharedSprite->SetTexture(TableTexture(38));
    SharedSprite->SetTextureRect(srcX, srcY, 600, 600);
    SharedSprite->RenderEx(320, 240, 0, scale, scale);
    SharedSprite->SetHotSpot(0, 0);
    // One step is 0.2 degrees in radians, so about 200 frames turn the camera from -40 degrees to
    // 0. It comes after the drawing, so the picture of a frame still uses the yaw from before the
    // step. Without this drawing routine the camera would not turn.
    if (During(FrameCounter, 3400, 3600)) CameraPose.yaw += 0.0034904014f;
}

// Ten rings of six panels 60 degrees apart, each panel starting its circle at its own age.
void HexTunnel() {
    // The rings lie 512 apart along y, from 2048 down to -2560.
    for (int j = 0; j < 10; ++j)
        for (int k = 0; k < 6; ++k) {
            // Read before the call, because a new layer goes in at the end of the table and this
            // is the index it will get.
            const int slot = LayerCount;
            AddBackgroundLayer(34, 0, 0, 512, 512, 0, static_cast<float>(2048 - 512 * j), 0,
                               static_cast<float>((60 * k + FrameCounter + 180) / 57.3), 0, 3);
            // If no layer was added the count has not grown, and slot would point past the last
            // layer. The ages 0, 60 to 300 match the 60-degree spacing of the panels, and since
            // DrawLayer adds 1 per call they keep their distance.
            if (slot < LayerCount) BackgroundLayers[slot].age = 60 * k;
        }
}

// The pairs at 3900 to 4200 fall after the mid-boss arrives at 3600. They stand here because gated
// rows do not run during a boss phase. FirstOf and SecondOf send in one half of a pair, so one
// side at a time.
constexpr Row UNGATED[] = {
    Spawns(Every(50, 150, 8), PAIR_A),
    Spawns(Every(200, 300, 8), PAIR_B),
    Spawns(Every(400, 500, 8), SecondOf(PAIR_A)),
    Spawns(Every(500, 600, 8), SecondOf(PAIR_B)),
    Spawns(Every(800, 900, 8), FirstOf(PAIR_A)),
    Spawns(Every(900, 1000, 8), FirstOf(PAIR_B)),
    Spawns(Every(1200, 1300, 8), PAIR_A),
    Spawns(Every(1300, 1400, 8), PAIR_B),
    Spawns(Every(1400, 1500, 8), PAIR_A),
    Spawns(Every(1700, 1800, 8), PAIR_B),
    Spawns(Every(3400, 3500, 8), PAIR_A),
    Spawns(Every(3900, 4000, 8), PAIR_A),
    Spawns(Every(4000, 4100, 8), PAIR_B),
    Spawns(Every(4100, 4200, 8), PAIR_A),
    Spawns(Every(8900, 9000, 8), PAIR_A),
    Spawns(Every(9000, 9100, 8), PAIR_B),
    Spawns(Every(9100, 9200, 8), PAIR_A),
};

// The first row after the mid-boss is at 7620, ten frames after the 7610 the clock is moved to; a
// row between 3600 and 7610 could be jumped over. Hold ends on the boss frame, 9700, and Warning
// and Fade share 9450.
constexpr Row GATED[] = {
    Music(At(2), "Music/music4.mp3"),
    Spawns(At(350), Saucer(270, 200)),
    Spawns(At(750), Saucer(370, 200)),
    Spawns(At(1150), SAUCERS_1150),
    Spawns(At(1900), WEST_ROW_NORTH_ROW_SAUCER),
    Spawns(At(2200), Saucer(270, 100)),
    Spawns(At(2550), WEST_LOW_ROW_SAUCER_370),
    Spawns(At(2700), WEST_ROW_NORTH_ROW),
    Spawns(At(2800), WEST_LOW_ROW_SAUCER_270),
    Spawns(At(3050), WEST_LOW_ROW_SAUCER_370B),
    Call(At(3400), HexTunnel),
    Arrive(At(3600), MID_BOSS),
    Spawns(At(7620), TWIN_GUNS_7620),
    Spawns(At(7700), WEST_LOW_ROW),
    Spawns(At(7850), TWIN_ROWS),
    Spawns(At(8050), TWIN_GUNS_8050),
    Spawns(At(8250), TWIN_GUNS_8250),
    Spawns(At(8400), TWIN_ROWS),
    Spawns(At(8600), TWIN_GUNS_7620),
    Warning(9450),
    Arrive(At(9700), BOSS),
    Hold(9300, 9700),
    Fade(9450),
};

}  // namespace

// No continuous rows are needed, because the camera's turn is done in Backdrop.
extern const StageRecord STAGE4 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = {},
    .ungated = UNGATED,
    .gated = GATED,
};
