// The ship: keys, movement and banking, the firing and Bomb/Hyper steps,
// death and fly-in, game over, drawing, and the resolution of a hit.
#include "playfield/player.h"

#include "core/display_settings.h"
#include "core/input.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/state.h"
#include "engine/hge.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/items.h"
#include "playfield/ship_livery.h"
#include "playfield/shots.h"

// Runs the ship for one frame: PlayerFrame reads the keys, moves and fires or plays the death and
// fly-in, then draws the ship and flushes the sound requests. A hit takes two stages:
// ReportPlayerHit starts the HitPending countdown, and ResolveHit acts when it reaches 1, with an
// automatic Bomb or a death. A death sets DeathFlag, DeathAndFlyIn turns that into RespawnFlag,
// and control returns when both are clear.
KL_DEFINE_STATE(PlayerState, PLAYER_STATE)

const float ShipSpeedNormal[4] = {0.0f, 3.5f, 4.5f, 4.0f};
const float ShipSpeedSlow[4] = {0.0f, 1.5f, 2.0f, 1.75f};

namespace {

constexpr int BANK_MAX = 16;
constexpr float MIN_X = 190, MAX_X = 450, MIN_Y = 16, MAX_Y = 464;
constexpr int SLOW_SHOT_HOLD = 50;

// Any other ship type maps to entry 0, whose speeds are 0, so the table is never read out of
// bounds.
int ShipIndex() { return ShipType >= 1 && ShipType <= 3 ? ShipType : 0; }

void OpenContinueMenu() {
    InputFlags[LATCH_CANCEL] = 1;
    InputFlags[LATCH_CONFIRM] = 1;
    EnterPause();
}

// Death stretch, then the fly-in from below the field.
void DeathAndFlyIn() {
    ConvertBulletsToItems();
    if (DeathFlag == 1) {
        DeathStretch += 0.05f;
        // Renewed on each frame of the stretch so that it cannot run out before the fly-in.
        InvulnTimer = 999;
        if (DeathStretch >= 1.5f) {
            DeathStretch = 1.0f;
            PlayerX = 320;
            PlayerY = 500;
            InvulnTimer = 302;
            DeathFlag = 0;
            RespawnFlag = 1;
        }
    }
    // This follows in the same call that ends the stretch. From 500 to 420 at 2 a frame takes 40
    // frames, which leaves about 260 of the 302 protected frames for play.
    if (RespawnFlag == 1) {
        PlayerY -= 2;
        if (PlayerY <= 420) RespawnFlag = 0;
    }
}

void Move(bool up, bool down, bool left, bool right) {
    float speed = ShipSpeedNormal[ShipIndex()];
    if (ShotHold >= SLOW_SHOT_HOLD) speed = ShipSpeedSlow[ShipIndex()];
    // Keeps diagonal speed close to straight speed: 3.5 becomes about 2.48 on each axis.
    if ((up || down) && (left || right)) speed = static_cast<float>(speed / 1.41);
    if (up) {
        PlayerY -= speed;
        if (PlayerY < MIN_Y) PlayerY = MIN_Y;
    }
    if (down) {
        PlayerY += speed;
        if (PlayerY > MAX_Y) PlayerY = MAX_Y;
    }
    if (left) {
        PlayerX -= speed;
        if (Bank > -BANK_MAX) Bank -= 1;
        if (PlayerX < MIN_X) PlayerX = MIN_X;
    }
    if (right) {
        PlayerX += speed;
        if (Bank < BANK_MAX) Bank += 1;
        if (PlayerX > MAX_X) PlayerX = MAX_X;
    }
}

void PlaceOptions() {
    // The limits are tested before the step, so the ranges must be multiples of the steps: 24 to
    // 10 takes seven steps of 2, and 0 to 24 six steps of 4.
    if (ShotHold < 30) {
        if (OptionSpread < 24) OptionSpread += 2;
        if (OptionLift > 0) OptionLift -= 4;
    } else {
        if (OptionSpread > 10) OptionSpread -= 2;
        if (OptionLift < 24) OptionLift += 4;
    }
}

void DrawShip() {
    const int m = FrameCounter % 32;
    float sx, sy;
    if (Bank == 0) {
        sx = static_cast<float>(m / 4 * 32);
        sy = 0;
    } else if (Bank > 0) {
        // The integer division picks the cell: a bank of 6 gives x 32. At full bank four cells
        // from x 128 to 224 loop, eight frames each.
        sx = static_cast<float>(Bank >= BANK_MAX ? m / 8 * 32 + 128 : Bank / 4 * 32);
        sy = 96;
    } else {
        sx = static_cast<float>(Bank <= -BANK_MAX ? m / 8 * 32 + 128 : -Bank / 4 * 32);
        sy = 48;
    }
    // Red and green fall from 255 to 31 with the timer's remainder while blue stays full, so a
    // protected ship flickers blue. At 0 its colour is plain white.
    const uint32_t rg = static_cast<uint32_t>(255 - 32 * (InvulnTimer % 8)) & 0xFF;
    WearShipLivery(PlayerSprite);
    PlayerSprite->SetTextureRect(sx, sy, 32, 48);
    PlayerSprite->SetColor(0xFF0000FF | rg << 16 | rg << 8);
    PlayerSprite->RenderEx(PlayerX, PlayerY, 0, 1.0f, DeathStretch);

    const float optionY = static_cast<float>(PlayerY - OptionLift - 4);
    OptionSprites[0]->RenderEx(PlayerX + OptionSpread, optionY, static_cast<float>((FrameCounter % 60) * 6 / 57.3),
                               1.0f);
    OptionSprites[1]->RenderEx(PlayerX - OptionSpread, optionY, static_cast<float>((89 - FrameCounter % 60) * 6 / 57.3),
                               1.0f);
    // Slow is the speed the ship moves at once the shot is held long enough.
    // A hidden marker still goes through its sprite, unseen at alpha 0, so
    // the sprite ends the frame as it always has.
    const bool shown = HitBoxMarkerShown(ShotHold >= SLOW_SHOT_HOLD);
    uint32_t colours[4];
    for (int i = 0; i < 4; ++i) {
        colours[i] = HitboxSprite->GetColor(i);
        if (!shown) HitboxSprite->SetColor(colours[i] & 0x00FFFFFFu, i);
    }
    HitboxSprite->RenderEx(PlayerX, PlayerY, static_cast<float>(-FrameCounter * 3 / 57.3), 1.5f);
    if (!shown)
        for (int i = 0; i < 4; ++i) HitboxSprite->SetColor(colours[i], i);
}

}  // namespace

bool PlayerKeyHeld(int binding) { return EngineInterface->Input_GetKeyState(KeyBindings[binding]); }

void PlayerFrame() {
    // Lives counts spare ships: 0 still plays, and the menu opens at -1.
    if (!RespawnFlag && Lives < 0) OpenContinueMenu();
    if (InvulnTimer > 0) InvulnTimer -= 1;

    const bool up = PlayerKeyHeld(BIND_UP), down = PlayerKeyHeld(BIND_DOWN);
    const bool left = PlayerKeyHeld(BIND_LEFT), right = PlayerKeyHeld(BIND_RIGHT);

    if (DeathFlag || RespawnFlag || FrameCounter < 0) {
        DeathAndFlyIn();
    } else {
        // Called outside the test below, so the Bomb key is still handled while a hit is pending,
        // when moving and firing have stopped.
        ManualBombKey();
        if (!FreezeFlag && HitPending == 0) {
            Move(up, down, left, right);
            FireBurst();
            HyperStartKey();
            HyperRun();
            ShotKeyAndLaser();
            PlaceOptions();
            RapidFireKey();
        }
    }

    if (!left && !right) {
        if (Bank > 0)
            Bank -= 1;
        else if (Bank < 0)
            Bank += 1;
    }
    if (GameMode < MODE_PLAY) Bank = 0;

    DrawShip();
    FlushSoundRequests();
}

void ReportPlayerHit() {
    if (InvulnTimer != 0 || HitPending != 0) return;
    RaiseSoundAt(SOUND_SHIP_HIT, PlayerX);
    // Ten countdown steps lie between 11 and the 1 that ResolveHit waits for. The 31 protected
    // frames outlast them, so a second hit cannot restart the count.
    HitPending = 11;
    InvulnTimer = 31;
}

void ResolveHit() {
    if (HitPending != 1) return;
    HitPending = 0;
    if (Bombs > 0 && AutoBombSetting == 1) {
        AutomaticBomb();
        return;
    }
    DeathCount += 1;
    Lives -= 1;
    // Bombs are replaced, not added to. DeathCount is already raised, so the first death gives 3,
    // the second 4, the third 5 and later ones 6.
    Bombs = DeathCount + 2 < 6 ? DeathCount + 2 : 6;
    if (HyperLevel > 0) HyperLevel -= 1;
    ComboCount = 0;
    ComboDisplay = 0;
    HyperTimer = 0;
    HyperStock = 0;
    DeathFlag = 1;
    InvulnTimer = 999;
    // ChainTotal is not cleared here; DrainComboGauge does that at -60 unless a kill refills the
    // gauge first.
    HitGauge = 0;
}
