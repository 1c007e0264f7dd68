// The replay viewer. It reads the keyboard itself (DeviceKeyHeld), never
// through the game's input, which is the replay's, and draws with the font's
// letter sprites, which are no part of the game's state.
#include "shell/replay_viewer.h"

#include <string>

#include "core/resources.h"
#include "core/state.h"
#include "engine/platform.h"
#include "gfx/font.h"
#include "shell/replay.h"
#include "shell/startup.h"

namespace {

// Lets a replay be watched with pause, fast-forward and an end screen, while playback itself is
// run elsewhere. One Viewer record holds the state. The frame function asks ReplayViewerHoldsClock
// first, which reads the keys and says whether the game must stand still; the render function then
// asks ReplayViewerFrame, which draws the pause label or the end screen in place of the game's
// scene. Leaving goes through Close, which calls the closer if one is set and otherwise ends the
// program.
constexpr int KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_SPACE = 32, KEY_F = 70, KEY_P = 80, KEY_TAB = 9;
constexpr int FAST_FACTOR = 4;

struct Viewer {
    bool on = false;
    bool paused = false;
    bool pauseShown = false;
    // Key state at the previous call, which Pressed needs to tell a new press from a key still
    // held.
    bool pauseKeyWas = false;
    // Stays set once Escape has been seen, until the whole record is replaced.
    bool leaving = false;
    void (*close)() = nullptr;
};
Viewer viewer;

// True on the call where the key goes down: a key held for three calls gives true, false, false.
// It must run on each frame, or was goes stale.
bool Pressed(bool now, bool& was) {
    const bool press = now && !was;
    was = now;
    return press;
}

// Adds up the same advance DrawText uses, so centring matches what is drawn: three letters 12 wide
// give 30. Characters without a sprite take no room in either.
float TextWidth(const std::string& text) {
    float w = 0;
    for (unsigned char c : text)
        if (TextFont->letters[c]) w += TextFont->letters[c]->GetWidth() - 2;
    return w;
}

void DrawText(const std::string& text, float x, float y, uint32_t colour) {
    if (!TextFont) return;
    for (unsigned char c : text) {
        hgeSprite* letter = TextFont->letters[c];
        if (!letter) continue;
        // The letter sprites belong to the font and are shared with the game's text, so colour and
        // depth are borrowed for one Render and then put back from the font's own values. Depth
        // 0.01 lies in front of the font's usual 0.1.
        letter->SetColor(colour);
        letter->SetZ(0.01f);
        letter->Render(x, y);
        letter->SetColor(TextFont->dwCol);
        letter->SetZ(TextFont->fZ);
        x += letter->GetWidth() - 2;
    }
}

void DrawCentred(const std::string& text, float y, uint32_t colour) {
    DrawText(text, 320 - TextWidth(text) / 2, y, colour);
}

// Leaving: the program ends, unless the replay was watched from inside it.
void Close() {
    if (viewer.close)
        viewer.close();
    else
        QuitFlag = 1;
}

bool FastHeld() { return DeviceKeyHeld(KEY_F) || DeviceKeyHeld(KEY_TAB); }

}  // namespace

int GameMainReplay(const char* path) {
    std::string why;
    // Playback has to be ready before GameMain, which does not return until the program's run is
    // over.
    if (!StartReplayPlayback(path, false, why)) {
        const std::string text = std::string("The replay ") + path + " cannot be played:\n" + why + ".";
        PlatformReportFatal("Kestrelune cannot play this replay", text.c_str());
        return 1;
    }
    // A fresh record has no closer, so leaving this replay sets QuitFlag.
    viewer = Viewer{};
    viewer.on = true;
    const int status = GameMain();
    viewer.on = false;
    if (status != 0) return status;
    // Status 0 needs a replay that reached its end without trouble; leaving early gives 1. This is
    // asked after GameMain has shut down, so the playback result must outlast ReplayShutDown.
    return ReplayPlaybackOver() && ReplayPlaybackOk() ? 0 : 1;
}

void ShowReplayViewer(bool on) {
    viewer = Viewer{};
    viewer.on = on;
}

bool ReplayViewerHoldsClock() {
    if (!viewer.on) return false;
    if (DeviceKeyHeld(KEY_ESCAPE)) viewer.leaving = true;
    if (viewer.leaving) {
        Close();
        // The closer may have switched the viewer off through ShowReplayViewer, and then the clock
        // is no longer the viewer's to hold.
        if (!viewer.on) return false;
    }
    // Space and P share one key state, so pressing P while Space is down does not toggle again.
    if (Pressed(DeviceKeyHeld(KEY_SPACE) || DeviceKeyHeld(KEY_P), viewer.pauseKeyWas)) {
        viewer.paused = !viewer.paused;
        viewer.pauseShown = false;
    }
    return viewer.paused || ReplayPlaybackOver();
}

bool ReplayViewerFrame() {
    if (!viewer.on) return false;
    // Paused: the label goes over the last frame once (the game's picture
    // is kept between scenes), then no scene at all, so it stays as it is.
    if (viewer.paused && !ReplayPlaybackOver()) {
        if (!viewer.pauseShown) {
            EngineInterface->Gfx_BeginScene();
            const float x = 320 - TextWidth("PAUSED") / 2;
            // The shadow goes first, two pixels right and down: both copies have the same depth,
            // so the later one covers the earlier.
            DrawText("PAUSED", x + 2, 230, 0xC0000000);
            DrawText("PAUSED", x, 228, 0xFFFFFFFF);
            EngineInterface->Gfx_EndScene();
            viewer.pauseShown = true;
        }
        return true;
    }
    if (!ReplayPlaybackOver()) return false;
    // The end screen runs at the normal rate, even if fast-forward had raised it.
    EngineInterface->System_SetState(HGE_FPS, 60);
    EngineInterface->Gfx_BeginScene();
    EngineInterface->Gfx_Clear(0xFF000000);
    DrawCentred(ReplayPlaybackOk() ? "REPLAY FINISHED" : "REPLAY STOPPED", 170, 0xFFFFFFFF);
    // The message may be long: one line per clause.
    std::string message = ReplayPlaybackMessage();
    float y = 215;
    while (!message.empty()) {
        size_t cut = message.size();
        if (TextWidth(message) > 600) {
            // Breaks at the last space at or before the middle plus ten: in 100 characters the
            // search goes back from position 60. With no space there, the rest stays on one line.
            // Each pass drops at least one character, so the loop ends.
            cut = message.rfind(' ', message.size() / 2 + 10);
            if (cut == std::string::npos) cut = message.size();
        }
        DrawCentred(message.substr(0, cut), y, 0xFFD0D0D0);
        message = cut < message.size() ? message.substr(cut + 1) : "";
        y += 24;
    }
    // Placed below the last message line: two lines leave y at 263, so this goes at 303.
    DrawCentred("Enter or Escape closes the replay", y + 40, 0x9BFFFFFF);
    EngineInterface->Gfx_EndScene();
    if (DeviceKeyHeld(KEY_ENTER) || DeviceKeyHeld(KEY_ESCAPE)) Close();
    return true;
}

// Call it after ShowReplayViewer, which would wipe the closer again.
void SetReplayViewerCloser(void (*close)()) { viewer.close = close; }

// At 60 frames a second, holding the key gives 240.
int ReplayViewerFrameRate(int fps) { return viewer.on && FastHeld() ? fps * FAST_FACTOR : fps; }

void DrawReplayViewerLine() {
    if (!viewer.on || !ReplayPlaying()) return;
    const Replay& r = PlaybackReplay();
    // Times count replay frames at 60 a second, whatever the viewing speed: frame 3725 is second
    // 62, shown as 1:02.
    const int seconds = ReplayPlaybackFrame() / 60, total = static_cast<int>(r.frames) / 60;
    char line[160];
    std::snprintf(line, sizeof line, "REPLAY %d:%02d / %d:%02d%s   Space pause   F fast   Esc leave", seconds / 60,
                  seconds % 60, total / 60, total % 60, FastHeld() ? "  >>" : "");
    DrawText(line, 8, 456, 0xC0FFFFFF);
}
