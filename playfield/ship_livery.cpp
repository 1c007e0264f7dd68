// Ship pictures per type, loaded once per engine and kept for its life.
#include "playfield/ship_livery.h"

#include "core/resources.h"
#include "core/state.h"
#include "gfx/sprite.h"

// A missing picture is asked for once, not every frame; whether it was found
// depends on the folder, so only what was loaded is digested.
using LiveryTextureArray = HTEXTURE[2];
using LiveryTriedFlags = bool[2];
#define SHIP_LIVERY_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    HANDLE(LiveryTextureArray, LiveryTextures)                 \
    QUIET(LiveryTriedFlags, LiveryTried, {})
KL_DEFINE_STATE(ShipLiveryState, SHIP_LIVERY_STATE)

namespace {

constexpr const char* LIVERY_FILES[2] = {"Graphics/player1b.png", "Graphics/player1c.png"};

HTEXTURE LiveryTexture(int shipType) {
    if (shipType < 2 || shipType > 3) return TextureTable[SHEET_PLAYER];
    const int i = shipType - 2;
    if (!LiveryTried[i]) {
        LiveryTried[i] = true;
        LiveryTextures[i] = EngineInterface->Texture_Load(LIVERY_FILES[i]);
    }
    return LiveryTextures[i];
}

}  // namespace

void WearShipLivery(hgeSprite* sprite) {
    if (!sprite || !EngineInterface) return;
    const HTEXTURE t = LiveryTexture(ShipType);
    if (t && t != sprite->GetTexture()) sprite->SetTexture(t);
}
