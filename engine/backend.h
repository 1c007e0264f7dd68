// Choosing the backend behind hgeCreate, and driving the headless one.
// Only tools and tests include this; the game never does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/hge.h"

enum class Backend { Sdl, Headless };

// Takes effect at the next hgeCreate that makes a new engine object.
void Engine_SelectBackend(Backend backend);
Backend Engine_SelectedBackend();

// The engine object now alive, or null.
HGE* Engine_Current();

// Driving either backend from a tool or test. Keys set here are merged with
// the keyboard (the key counts as held when either says so).
// Before each frame System_Start calls the hook with the number of the frame
// about to run (1 for the first); returning false ends System_Start.
// Without a hook System_Start runs until the frame callback asks to quit.
void Engine_SetFrameHook(std::function<bool(int frame)> hook);
void Engine_SetKey(int vk, bool held);
void Engine_ReleaseAllKeys();
// The virtual game controller (SDL backend only): plugged in or out, its
// controls (engine/platform.h) held, its left stick at x, y in -32768..32767.
// Takes effect right before the next frame runs.
void Engine_PlugVirtualPad(bool plugged);
void Engine_SetVirtualPadControl(int control, bool held);
void Engine_SetVirtualPadStick(int x, int y);
// false takes the focus away from the game window whatever the desktop says.
void Engine_SetFocus(bool focused);
// Only the game itself shows message boxes; tools, tests and CI never block on one.
void Engine_AllowDialogs(bool allow);
// SDL's video drivers that show nothing (offscreen, dummy, evdev). The SDL
// backend never takes one SDL falls back to when no display answers: the window
// fails to open instead. A tool or test may draw without a display by naming one
// in SDL_VIDEODRIVER, unless the program refuses them (the game does).
void Engine_AllowHiddenVideo(bool allow);  // default true
// Writes the last finished frame as a PNG; false when the backend cannot.
bool Engine_SaveScreenshot(const char* path);
// A key going down or up as the keyboard would send it (SDL backend: into
// SDL's event queue, where the next frame's event pump finds it among the
// real keys). false when the backend has no event queue or no key gives vk.
bool Engine_PushKeyEvent(int vk, bool down);

// Where the last frame's time went, in microseconds. The game advances and
// draws each object in one call, so simUs is both callbacks up to the end of
// the scene: the simulation together with the quads it hands the renderer.
// drawUs is the driver drawing them (the renderer's uploads and draw calls,
// waited for to the last pixel while timing is on); presentUs is scaling the
// finished picture into the window and the swap. Both zero headless.
struct FrameTimes {
    int frame = 0;  // 0: no frame has run yet
    double simUs = 0, drawUs = 0, presentUs = 0;
};
// On: the end of each scene waits for the drawing to finish before it
// presents, so drawUs holds the rasterising a software driver would otherwise
// do inside the swap. Off by default: a GPU is left to overlap the two.
void Engine_TimeDrawingApart(bool on);
// Benchmark aid: the windowed loop runs the next frame as soon as one ends
// instead of keeping the frame rate. Off by default.
void Engine_RunUnpaced(bool on);
FrameTimes Engine_LastFrameTimes();

namespace headless {

// One recorded audio call.
struct AudioEvent {
    enum Op { Load, Play, Free, SetVolume, Pause, Resume, SetPos } op;
    HSTREAM stream;  // 0 for a failed load
    HCHANNEL channel;
    int volume;      // Play, SetVolume
    int pan;         // Play
    bool loop;       // Play
    float position;  // SetPos: the seconds asked for
    int frame;       // frames stepped when the call was made
};

// Runs the frame callback and the render callback once. Returns true when
// the frame callback asked to quit.
bool Step();
int FramesStepped();

// Quads submitted since the last Gfx_BeginScene (the current or last frame).
const std::vector<hgeQuad>& FrameQuads();
// Whether FrameQuads keeps a copy of every quad: on from the start; the
// benchmark, which only counts them, turns it off, as the copies cost more
// than anything else the headless backend does.
void RecordQuads(bool on);
// The same frame counted, recorded or not: quads, and runs of quads that
// share texture and blend mode (what a batching renderer could draw at once).
struct QuadCounts {
    int quads = 0;
    int runs = 0;
};
QuadCounts FrameQuadCounts();
int FrameClears();
// Every audio call since the engine was created (or since ClearAudioLog).
const std::vector<AudioEvent>& AudioLog();
void ClearAudioLog();
// While given a file, each frame's mixer output (1 / fps seconds of
// interleaved stereo float at 44,100 Hz) is written to it instead of being
// stepped over silently: the sound of a run, frame for frame whatever the
// machine's speed. Null stops.
void CaptureAudio(std::FILE* out);
// Streams and textures alive now, to catch leaks.
int LiveTextures();
int LiveStreams();
bool ChannelPaused(HCHANNEL chn);
bool ChannelPlaying(HCHANNEL chn);
int ChannelVolume(HCHANNEL chn);

}  // namespace headless
