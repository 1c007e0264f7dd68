// The windowed backend: SDL2 window and events, an OpenGL 3.3 core context
// drawn through GlRenderer, our own frame clock, the keyboard by virtual key
// and the SDL audio device playing the mixer.
#include <SDL2/SDL.h>
#include <malloc.h>
#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/core.h"
#include "engine/gamepad.h"
#include "engine/gl_renderer.h"
#include "engine/keymap.h"
#include "engine/pacer.h"

namespace {

// Whether SDL_VIDEODRIVER names this driver: the only way a hidden one is
// taken (engine/backend.h).
bool DriverNamed(const char* driver) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted || !driver) return false;
    // SDL takes a comma-separated list.
    const std::string list(wanted);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) return true;
        start = end + 1;
    }
    return false;
}

class SdlEngine final : public EngineCore {
public:
    ~SdlEngine() override {
        // Release() shuts down first; this only covers an engine never released.
        if (window_) ShutdownAll();
    }

    bool System_Start() override {
        if (!initiated_ || !window_) return false;
        const int64_t frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
        FramePacer pacer(frequency);
        FpsMeter meter(frequency);
        pacer.Start(Now());
        quit_ = false;
        for (;;) {
            ApplySwapInterval();
            ApplyWindowMode();
            if (!vsync_ && !Engine_Control().unpaced) WaitUntil(pacer.Deadline(), frequency);
            PumpEvents();
            if (quit_) break;
            if (title_ != shownTitle_) {
                shownTitle_ = title_;
                SDL_SetWindowTitle(window_, shownTitle_.c_str());
            }
            if (!dontSuspend_ && !hasFocus_) {
                // Suspended in the background: nothing runs until the focus returns.
                SDL_WaitEventTimeout(nullptr, 100);
                pacer.Start(Now());
                continue;
            }
            if (vsync_ && !StepDueAtVsync(pacer.Deadline(), Now(), frequency)) {
                ShowLastFrameAgain();
                continue;
            }
            const bool ran = RunOneFrame();
            padUnplugged_ = false;
            if (!ran) break;
            const int64_t now = Now();
            if (meter.Frame(now)) measuredFps_ = meter.Value();
            pacer.Advance(fps_, now);
        }
        return true;
    }

    bool Gfx_BeginScene() override {
        if (!window_) return false;
        renderer_.BeginFrame();
        return true;
    }

    void Gfx_EndScene() override {
        if (!window_) return;
        const double tick = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 start = SDL_GetPerformanceCounter();
        renderer_.EndFrame();
        if (Engine_Control().timeDrawingApart) renderer_.Finish();
        const Uint64 drawn = SDL_GetPerformanceCounter();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        renderer_.Present(width, height, scaleMode_);
        SDL_GL_SwapWindow(window_);
        drawUs_ += static_cast<double>(drawn - start) * tick;
        presentUs_ += static_cast<double>(SDL_GetPerformanceCounter() - drawn) * tick;
    }

    void Gfx_Clear(uint32_t color) override { renderer_.Clear(color); }

    void Gfx_RenderQuad(const hgeQuad* quad) override {
        if (quad) renderer_.AddQuad(*quad, static_cast<unsigned>(TextureBackendId(quad->tex)));
    }

protected:
    bool BackendReadsAhead() const override { return true; }

    bool BackendInit() override {
        // llvmpipe allocates and frees scratch memory for every draw call.
        // glibc would give the freed top of the heap back to the kernel each
        // time and take page faults to get it again on the next draw, which
        // cost as much as drawing the frame; keep it instead.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("SDL video could not start");
        videoStarted_ = true;
        // With no display SDL falls back to a driver that shows nothing; the
        // game would sit at its title unseen. Only a tool or test naming one in
        // SDL_VIDEODRIVER gets it, when the program allows it.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (IsHiddenVideoDriver(driver) && !(HiddenVideoAllowed() && DriverNamed(driver))) {
            if (DriverNamed(driver))
                SDL_SetError("SDL_VIDEODRIVER asks for SDL's \"%s\" video driver, which shows nothing", driver);
            else
                SDL_SetError(
                    "no display was found (DISPLAY and WAYLAND_DISPLAY name none that answers) and SDL's \"%s\" "
                    "video driver shows nothing",
                    driver);
            return Fail("The window could not be opened");
        }

        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

        const int width = screenWidth_ > 0 ? screenWidth_ : 640;
        const int height = screenHeight_ > 0 ? screenHeight_ : 480;
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
        if (!windowed_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ =
            SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) return Fail("The window could not be created");
        shownWindowed_ = windowed_;
        shownTitle_ = title_;
        SDL_SetWindowMinimumSize(window_, width / 4, height / 4);

        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return Fail("No OpenGL 3.3 core context");
        SDL_GL_MakeCurrent(window_, context_);
        // Our own clock paces the frames; waiting for the display would
        // fight it and tie the game speed to the monitor.
        SDL_GL_SetSwapInterval(0);

        const char* why = "";
        if (!renderer_.Init(width, height, &why)) {
            LogLine(why);
            return Fail("The renderer could not start");
        }
        SDL_StopTextInput();
        keys_.Clear();
        hasFocus_ = true;
        pads_.Start();

        // A machine without sound still plays, silently.
        if (useSound_ && !audio_.Open(&mixer_)) LogLine("No audio device; running silent.");
        return true;
    }

    void BackendShutdown() override { ShutdownAll(); }

    uintptr_t BackendCreateTexture(int width, int height, const uint8_t* rgba) override {
        return renderer_.CreateTexture(width, height, rgba);
    }

    void BackendFreeTexture(uintptr_t id) override { renderer_.FreeTexture(static_cast<unsigned>(id)); }

    bool BackendReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (!renderer_.ReadFinishedFrame(rgba)) return false;
        width = renderer_.Width();
        height = renderer_.Height();
        return true;
    }

    bool BackendKeyHeld(int vk) override { return keys_.Held(vk) || pads_.Held(vk); }
    // A pad pulled out in play pauses the game as losing the focus does: the
    // frame that sees it go sees the window out of focus.
    bool BackendHasFocus() const override { return window_ && hasFocus_ && !padUnplugged_; }
    int BackendPadControlHeld() const override { return pads_.HeldControl(); }
    int BackendPadsConnected() const override { return pads_.Connected(); }

    void BackendBeforeFrame() override {
        pads_.Refresh();
        // Device events the refresh raised (the virtual pad's comings and goings).
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED) > 0)
            PadEvent(event);
        if (pads_.TakeUnplugged()) padUnplugged_ = true;
    }

    bool BackendPushKeyEvent(int vk, bool down) override {
        if (!window_) return false;
        // The first key of the keyboard that gives vk, as the keyboard would send it.
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            const SDL_Keycode sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
            if (VirtualKeyFromSdl(sym, sc) != vk) continue;
            SDL_Event event;
            SDL_zero(event);
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.timestamp = SDL_GetTicks();
            event.key.windowID = SDL_GetWindowID(window_);
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
            event.key.keysym.sym = sym;
            event.key.keysym.mod = KMOD_NUM;
            return SDL_PushEvent(&event) == 1;
        }
        return false;
    }

    void BackendLockAudio() override {
        if (audio_.IsOpen()) audio_.Lock();
    }
    void BackendUnlockAudio() override {
        if (audio_.IsOpen()) audio_.Unlock();
    }

private:
    static int64_t Now() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

    // Sleeps most of the way, then in short steps, and yields the last
    // millisecond or so away: a sleep may overshoot by about that much.
    static void WaitUntil(int64_t deadline, int64_t frequency) {
        for (;;) {
            const int64_t remaining = deadline - Now();
            if (remaining <= 0) return;
            const int64_t us = remaining * 1000000 / frequency;
            if (us > 3000)
                SDL_Delay(static_cast<Uint32>(us / 1000 - 2));
            else
                SDL_Delay(us > 1500 ? 1 : 0);
        }
    }

    void PumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        hasFocus_ = true;
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Releases happen elsewhere now; we would never see them.
                        hasFocus_ = false;
                        keys_.Clear();
                    } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                        quit_ = true;
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: KeyEvent(event.key); break;
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED: PadEvent(event); break;
                default: break;
            }
        }
    }

    void KeyEvent(const SDL_KeyboardEvent& key) {
        const bool down = key.type == SDL_KEYDOWN;
        const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
        if (down && enter && (key.keysym.mod & KMOD_ALT)) {
            // Alt+Enter belongs to the window, not to the game's menus.
            if (!key.repeat) ToggleFullscreen();
            return;
        }
        keys_.Event(key.keysym.sym, key.keysym.scancode, down, (key.keysym.mod & KMOD_NUM) != 0);
    }

    void PadEvent(const SDL_Event& event) {
        pads_.Event(&event);
        // Read the new pad (or forget the old one) before the frame runs.
        pads_.Refresh();
    }

    // Waits for the next vertical blank showing the picture already drawn.
    void ShowLastFrameAgain() {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        renderer_.Present(width, height, scaleMode_);
        SDL_GL_SwapWindow(window_);
    }

    void ApplySwapInterval() {
        if (vsync_ == swapIntervalVsync_) return;
        // A driver that cannot sync keeps the game's own pacer.
        if (SDL_GL_SetSwapInterval(vsync_ ? 1 : 0) != 0 && vsync_) {
            LogLine("Vertical sync is not available; the game paces its own frames.");
            vsync_ = false;
        }
        swapIntervalVsync_ = vsync_;
    }

    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) windowed_ = full;
        shownWindowed_ = windowed_;
    }

    // A window or fullscreen choice the game made (HGE_WINDOWED) since the last frame.
    void ApplyWindowMode() {
        if (windowed_ == shownWindowed_) return;
        if (SDL_SetWindowFullscreen(window_, windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
            shownWindowed_ = windowed_;
        else
            windowed_ = shownWindowed_;
    }

    bool Fail(const char* what) {
        std::string line = std::string(what) + ": " + SDL_GetError();
        LogLine(line.c_str());
        ShutdownAll();
        return false;
    }

    void ShutdownAll() {
        pads_.Stop();
        padUnplugged_ = false;
        KeepSystemLibrariesForLeakReport();
        audio_.Close();
        if (context_) {
            renderer_.Shutdown();
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
        keys_.Clear();
        hasFocus_ = false;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlRenderer renderer_;
    AudioDevice audio_;
    KeyboardState keys_;
    PadSet pads_;
    std::string shownTitle_;
    bool videoStarted_ = false;
    bool hasFocus_ = false, quit_ = false, padUnplugged_ = false;
    bool swapIntervalVsync_ = false;  // what SDL_GL_SetSwapInterval was last given
    bool shownWindowed_ = true;       // what the window is: windowed or fullscreen
};

}  // namespace

EngineCore* CreateSdlEngine() { return new SdlEngine(); }
