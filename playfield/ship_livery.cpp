// Ship pictures per type, loaded once per engine and kept for its life.
#include "playfield/ship_livery.h"

#include "gfx/sprite.h"
#include "shell/resources.h"
#include "shell/state.h"

namespace {

constexpr const char* LIVERY_FILES[2] = {"Graphics/player1b.png", "Graphics/player1c.png"};
HTEXTURE LiveryTextures[2] = {};
bool LiveryTried[2] = {};  // a missing picture is asked for once, not every frame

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

void ResetShipLivery() {
    for (int i = 0; i < 2; ++i) {
        LiveryTextures[i] = 0;
        LiveryTried[i] = false;
    }
}
