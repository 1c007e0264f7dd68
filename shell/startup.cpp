// Program entry: engine configuration, resource pack, settings, the objects
// every screen needs, and the frame loop.
#include "shell/startup.h"

#include <cstdlib>
#include <string>

#include "engine/platform.h"

#include "core/display_settings.h"
#include "core/practice.h"
#include "core/records.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/frame.h"
#include "shell/replay.h"

#ifndef KESTRELUNE_PACK_PASSWORD
#error "KESTRELUNE_PACK_PASSWORD must be set by the build"
#endif

namespace {

// Set when start-up cannot go on for a reason the player must hear about.
bool StartUpFailed = false;
// The game itself cannot run on loose files; the runner and the tests can.
bool PackRequired = false;

const char* const PACK_NAME = "orvalde.dat";
const char* const FAILURE_TITLE = "Kestrelune cannot start";

std::string WorkingFolder() {
    char buffer[4096];
    const uint32_t length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer) : std::string(".");
}

void ReportPackProblem(PackProblem problem) {
    const std::string where = std::string(PACK_NAME) + " in " + WorkingFolder();
    std::string text;
    switch (problem) {
        case PackProblem::Missing: {
            // Set by the installed launcher (data/kestrelune-launch.in): it
            // was used already, so it is no advice; what it could not do is.
            const char* launchProblem = std::getenv("KESTRELUNE_LAUNCH_PROBLEM");
            if (launchProblem && *launchProblem)
                text = "The resource pack " + where + " was not found:\n" + launchProblem +
                       ".\nMake the folder writable (or move what is in the way), then start the game again.";
            else if (std::getenv("KESTRELUNE_LAUNCHER"))
                text = "The resource pack " + where +
                       " was not found.\nThe launcher links the installed orvalde.dat there, and it is gone:\n"
                       "install the game again.";
            else
                text = "The resource pack " + where +
                       " was not found.\nStart the game from the folder that holds orvalde.dat,\nor through the "
                       "installed launcher kestrelune-launch.";
            break;
        }
        case PackProblem::WrongPassword:
            text = "The resource pack " + where +
                   "\ndoes not belong to this build of the game (its password does not match).\nUse the "
                   "orvalde.dat built or installed together with this kestrelune program.";
            break;
        default:
            text = "The resource pack " + where +
                   " is damaged or cut short.\nReplace it with a fresh copy: rebuild the game or install it again.";
            break;
    }
    PlatformReportFatal(FAILURE_TITLE, text.c_str());
}

void ReportNoWindow() {
    PlatformReportFatal(FAILURE_TITLE,
                        "The game window could not be opened with OpenGL 3.3.\nKestrelune needs a display and a "
                        "graphics driver offering OpenGL 3.3 or later:\nupdate the graphics driver, or start the "
                        "game from a desktop session.\nThe line before this one in kestrelune.log says what failed.");
}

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
    // Everything the game reads and writes is in the working folder: a
    // deleted one is said as such, not as a missing pack.
    if (SettingsPath().empty()) {
        PlatformReportFatal(FAILURE_TITLE,
                            "Cannot start: the working directory cannot be found (was it deleted?).\nChange to an "
                            "existing folder and start the game again.");
        StartUpFailed = true;
        return false;
    }
    // The pack comes first so that a missing one is told before any window opens.
    if (!EngineInterface->Resource_AttachPack(PACK_NAME, KESTRELUNE_PACK_PASSWORD) && PackRequired) {
        ReportPackProblem(LastPackProblem());
        StartUpFailed = true;
        return false;
    }
    ApplyDisplaySettingsAtStart();
    if (!EngineInterface->System_Initiate()) {
        ReportNoWindow();
        StartUpFailed = true;
        return false;
    }
    if (!LoadSettings()) {
        StartUpFailed = true;
        return false;
    }
    LoadPracticeRecord();
    LoadRecords();
    LogoTexture = EngineInterface->Texture_Load("Graphics/logo.png");
    TextFont = new hgeFont("Graphics/font0.fnt", false);
    TextFont->SetZ(0.1f);
    TextFont->SetColor(0xFFFFFFFF);
    ScreenSprite = new hgeSprite(LogoTexture, 0, 0, 640, 480);
    SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
    return true;
}

void GameShutDown() {
    if (EngineInterface) ReplayShutDown();
    if (EngineInterface) EngineInterface->Release();
    EngineInterface = nullptr;
}

int GameMain() {
    StartUpFailed = false;
    PackRequired = true;
    if (GameStartUp()) EngineInterface->System_Start();
    GameShutDown();
    PackRequired = false;
    return StartUpFailed ? 1 : 0;
}
