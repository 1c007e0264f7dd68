// Program entry: engine configuration, resource pack, settings, the objects
// every screen needs, and the frame loop.
#include "shell/startup.h"

#include "shell/frame.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/state.h"

#ifndef KESTRELUNE_PACK_PASSWORD
#error "KESTRELUNE_PACK_PASSWORD must be set by the build"
#endif

namespace {

// Set when start-up cannot go on for a reason the player must hear about.
bool StartUpFailed = false;

void ConfigureEngine(HGE* hge) {
    hge->System_SetState(HGE_SCREENWIDTH, 640);
    hge->System_SetState(HGE_SHOWSPLASH, false);
    hge->System_SetState(HGE_SCREENHEIGHT, 480);
    hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
    hge->System_SetState(HGE_RENDERFUNC, RenderFunc);
    hge->System_SetState(HGE_TITLE, "Kestrelune");
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_FPS, 60);
    hge->System_SetState(HGE_ICON, 1);
    hge->System_SetState(HGE_USESOUND, true);
    hge->System_SetState(HGE_DONTSUSPEND, true);
    hge->System_SetState(HGE_SCREENBPP, 32);
    hge->System_SetState(HGE_ZBUFFER, true);
}

}  // namespace

bool GameStartUp() {
    EngineInterface = hgeCreate(HGE_VERSION);
    if (!EngineInterface) return false;
    ConfigureEngine(EngineInterface);
    if (!EngineInterface->System_Initiate()) return false;
    EngineInterface->Resource_AttachPack("orvalde.dat", KESTRELUNE_PACK_PASSWORD);
    if (!LoadSettings()) {
        StartUpFailed = true;
        return false;
    }
    LogoTexture = EngineInterface->Texture_Load("Graphics/logo.png");
    TextFont = new hgeFont("Graphics/font0.fnt", false);
    TextFont->SetZ(0.1f);
    TextFont->SetColor(0xFFFFFFFF);
    ScreenSprite = new hgeSprite(LogoTexture, 0, 0, 640, 480);
    SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
    return true;
}

void GameShutDown() {
    if (EngineInterface) EngineInterface->Release();
    EngineInterface = nullptr;
}

int GameMain() {
    StartUpFailed = false;
    if (GameStartUp()) EngineInterface->System_Start();
    GameShutDown();
    return StartUpFailed ? 1 : 0;
}
