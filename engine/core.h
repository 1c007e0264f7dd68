// The backend-independent half of the engine: states, resource pack,
// textures (decoded here, uploaded by the backend), audio streams over the
// mixer, keys, focus and log. A backend derives from EngineCore and supplies
// the window, the quad renderer, the frame loop and the audio device.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend.h"

// Set in a build with AddressSanitizer (GCC's -fsanitize=address or clang's).
#if defined(__SANITIZE_ADDRESS__)
#define KL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KL_ADDRESS_SANITIZER 1
#endif
#endif
#include "engine/hge.h"
#include "engine/mixer.h"
#include "engine/pack.h"
#include "engine/prefetch.h"
#include "engine/platform.h"

// Settings made by tools before or while the engine runs (engine/backend.h).
struct EngineControl {
    std::function<bool(int)> frameHook;
    bool injectedKeys[256] = {};
    bool focusOverride = true;  // false: the game window is never in front
    FrameTimes lastFrameTimes;
    bool timeDrawingApart = false;
    bool unpaced = false;
    // The virtual key each pad control holds (engine/platform.h), set by the
    // game from its pad bindings; these defaults are the game's default keys.
    int padKeys[PAD_CONTROL_COUNT] = {38, 40, 37, 39, 90, 88, 67, 16, 0, 0, 27, 0};
    bool virtualPadPlugged = false;
    bool virtualPadHeld[PAD_CONTROL_COUNT] = {};
    int virtualStickX = 0, virtualStickY = 0;
    // A replay being watched: the keys and focus the game reads come from it alone.
    bool replaying = false;
    InputState replayed;
};
EngineControl& Engine_Control();

// A modal error box over the desktop (engine/message_box.cpp): SDL's own
// (its X11 box, or zenity), else the one the engine draws.
void ShowErrorBox(const char* title, const char* message);
// The engine's own box in an SDL window: the text, wrapped, and an OK button
// (Enter, Escape, Space, a click on OK or closing the window end it). False,
// with SDL's error set, when no window could show it.
bool ShowDrawnErrorBox(const char* title, const char* message);
// SDL's video drivers that show nothing: offscreen, dummy, evdev.
bool IsHiddenVideoDriver(const char* driver);
// The log's file name, in the working directory.
constexpr const char* LOG_FILE_NAME = "kestrelune.log";
// Opens a file the engine writes whole (the log, the pause picture, screenshots)
// empty, refusing anything but a regular file: a pipe in its place would hang
// the game at its first write, a device would swallow it. Null, with the reason
// in why, when refused or failed.
FILE* OpenRegularForWriting(const char* path, std::string* why);
// A sanitizer build only (nothing otherwise): SDL unloads the display, GL and
// audio libraries it loaded when it shuts down, and a leak those libraries
// left behind then has no library to its name at exit, so no suppression
// (engine/core.cpp) can match it and every run of a window ends with status 1.
// Called before SDL shuts video down, this keeps every library loaded so far
// loaded: their leaks carry their names, and ours stay reported.
void KeepSystemLibrariesForLeakReport();
// Whether a hidden video driver named in SDL_VIDEODRIVER may be used (engine/backend.h).
bool HiddenVideoAllowed();

class EngineCore : public HGE {
public:
    EngineCore();
    ~EngineCore() override;

    void Release() override;

    bool System_Initiate() override;
    void System_SetState(hgeBoolState state, bool value) override;
    void System_SetState(hgeFuncState state, hgeCallback value) override;
    void System_SetState(hgeIntState state, int value) override;
    void System_SetState(hgeStringState state, const char* value) override;
    bool System_GetState(hgeBoolState state) override;
    int System_GetState(hgeIntState state) override;
    HWND System_GetState(hgeHwndState state) override;
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void System_Snapshot(const char* filename) override;

    bool Resource_AttachPack(const char* filename, const char* password) override;
    void* Resource_Load(const char* filename, uint32_t* size = nullptr) override;
    void Resource_Free(void* res) override;

    int Timer_GetFPS() override;

    // Audio (engine/core_audio.cpp).
    HSTREAM Stream_Load(const char* filename, uint32_t size = 0) override;
    void Stream_Free(HSTREAM stream) override;
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100, int pan = 0) override;
    void Channel_SetVolume(HCHANNEL chn, int volume) override;
    void Channel_Pause(HCHANNEL chn) override;
    void Channel_Resume(HCHANNEL chn) override;
    float Channel_GetPos(HCHANNEL chn) override;
    void Channel_SetPos(HCHANNEL chn, float seconds) override;
    bool Channel_IsPlaying(HCHANNEL chn) override { return ChannelIsPlaying(chn); }

    bool Input_GetKeyState(int key) override;

    HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;

    // Whether the game window has the focus (before the tool's override).
    bool HasFocus() const;
    int PadControlHeld() const;
    int PadsConnected() const;
    // A tool's key event (engine/backend.h).
    bool PushKeyEvent(int vk, bool down) { return BackendPushKeyEvent(vk, down); }
    // The keyboard and pads, without the replay or the tool's keys.
    bool DeviceKeyHeld(int vk) { return BackendKeyHeld(vk); }
    int LiveTextures() const;
    int LiveStreams() const;  // engine/core_audio.cpp
    bool ChannelIsPaused(HCHANNEL chn);
    bool ChannelIsPlaying(HCHANNEL chn);
    int ChannelVolume(HCHANNEL chn);
    Mixer& GetMixer() { return mixer_; }
    // Writes the last finished frame as a PNG; false when the backend has none.
    // why, when given, says what failed.
    bool SaveScreen(const char* path, std::string* why = nullptr);
    // Runs the frame callback and, unless it asked to quit, the render
    // callback. Returns true when the program must end.
    bool RunCallbacks();
    int FramesRun() const { return framesRun_; }

protected:
    // ---- backend hooks
    virtual bool BackendInit() = 0;      // window, renderer, audio device
    virtual void BackendShutdown() = 0;  // undo BackendInit
    // Upload RGBA8 pixels (row 0 at the top); returns the backend's id.
    virtual uintptr_t BackendCreateTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void BackendFreeTexture(uintptr_t id) = 0;
    // The last finished frame as RGBA8, 640x480, row 0 at the top, alpha 255.
    // false when the backend has no picture.
    virtual bool BackendReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Held state of a virtual key on the real keyboard.
    virtual bool BackendKeyHeld(int vk) = 0;
    virtual bool BackendHasFocus() const = 0;
    // The first pad control held now, or -1 (engine/platform.h).
    virtual int BackendPadControlHeld() const { return -1; }
    virtual int BackendPadsConnected() const { return 0; }
    // Right before a frame's callbacks run: the last moment to read input.
    virtual void BackendBeforeFrame() {}
    // See Engine_PushKeyEvent.
    virtual bool BackendPushKeyEvent(int, bool) { return false; }
    // Whether an attached pack is read ahead on a thread: a windowed game
    // has frames to keep; a headless run has none.
    virtual bool BackendReadsAhead() const { return false; }
    // Serialise mixer access with the audio device's thread.
    virtual void BackendLockAudio() {}
    virtual void BackendUnlockAudio() {}
    // Every audio call, for the headless recording.
    virtual void BackendAudioEvent(const headless::AudioEvent&) {}

    // ---- shared by the backends
    // The frame-loop step: the tool's hook, then RunCallbacks. Returns false
    // when the loop must end.
    bool RunOneFrame();
    uintptr_t TextureBackendId(HTEXTURE tex) const;
    void LogLine(const char* text);

    // Engine states.
    int screenWidth_ = 640, screenHeight_ = 480, screenBpp_ = 32;
    int fps_ = 60, icon_ = 0, scaleMode_ = 0;
    bool windowed_ = true, zbuffer_ = false, useSound_ = true, dontSuspend_ = false, showSplash_ = false;
    bool vsync_ = false;
    hgeCallback frameFunc_ = nullptr, renderFunc_ = nullptr;
    std::string title_ = "Kestrelune";
    bool initiated_ = false;
    int measuredFps_ = 0;
    // Time spent in Gfx_EndScene this frame, drawing and presenting; the
    // backend adds to them.
    double drawUs_ = 0, presentUs_ = 0;

    Mixer mixer_;

private:
    struct Texture {
        bool used = false;
        int width = 0, height = 0;
        uintptr_t backendId = 0;
    };
    std::vector<Texture> textures_;  // handle = index + 1
    struct Stream {
        bool used = false;
        int voice = -1;  // mixer voice
    };
    std::vector<Stream> streams_;        // handle = index + 1
    Stream* FindStream(HSTREAM handle);  // a stream or its channel
    void FreeAllStreams();               // engine/core_audio.cpp
    void FreeAllResources();

    // A resource missing or undecodable, in the log once per name.
    void ReportResourceOnce(const char* name, const char* what);
    std::set<std::string> reportedResources_;

    std::unique_ptr<Pack> pack_;
    PackPrefetch prefetch_;
    FILE* logFile_ = nullptr;
    bool logRefused_ = false;      // kestrelune.log is not a regular file
    std::string snapshotFailure_;  // the last reason a pause picture was not written
    int framesRun_ = 0;
    bool quitRequested_ = false;
};

// Made by hgeCreate for the chosen backend.
EngineCore* CreateSdlEngine();
EngineCore* CreateHeadlessEngine();
// The browser's backend (engine/web/backend_web.cpp) in a WebAssembly build.
EngineCore* CreateWebEngine();
#ifdef __EMSCRIPTEN__
inline EngineCore* CreateWindowedEngine() { return CreateWebEngine(); }
#else
inline EngineCore* CreateWindowedEngine() { return CreateSdlEngine(); }
#endif
