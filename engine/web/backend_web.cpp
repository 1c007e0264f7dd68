// The browser backend of the WebAssembly build: a WebGL 2 context on the
// page's canvas drawn through GlRenderer, the browser's keyboard and game
// pads, Web Audio playing the mixer, and the animation frame stepping the
// game at its own rate through the same pacer the desktop uses with vertical
// sync.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/gl_renderer.h"
#include "engine/pacer.h"
#include "engine/web/web_audio.h"
#include "engine/web/web_input.h"
#include "engine/web/web_page.h"

namespace {

const char* const kCanvas = "#canvas";
constexpr int64_t kMicroseconds = 1000000;
// A slow animation frame (a 30 Hz display, a busy tab) catches up this many
// steps at most; beyond that the pacer starts afresh, as on the desktop.
constexpr int kMaxStepsPerAnimationFrame = 2;

// What the page reads of the last second of play (kl_web_stat).
struct StepStats {
    double windowStartMs = 0;
    int steps = 0;
    double sumMs = 0, maxMs = 0;
    // Where the steps' time went, as the desktop's frame times split it.
    double simUs = 0, drawUs = 0, presentUs = 0;
    // The last finished window.
    double avgMs = 0, worstMs = 0, stepsPerSecond = 0;
    double avgSimMs = 0, avgDrawMs = 0, avgPresentMs = 0;
    int totalSteps = 0;
};
StepStats stats;

int64_t Now() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

void RecordStep(double startMs, double endMs) {
    if (stats.steps == 0 && stats.windowStartMs == 0) stats.windowStartMs = startMs;
    const double ms = endMs - startMs;
    ++stats.steps;
    ++stats.totalSteps;
    stats.sumMs += ms;
    stats.maxMs = std::max(stats.maxMs, ms);
    const FrameTimes times = Engine_LastFrameTimes();
    stats.simUs += times.simUs;
    stats.drawUs += times.drawUs;
    stats.presentUs += times.presentUs;
    if (endMs - stats.windowStartMs >= 1000.0) {
        stats.avgMs = stats.sumMs / stats.steps;
        stats.worstMs = stats.maxMs;
        stats.stepsPerSecond = stats.steps * 1000.0 / (endMs - stats.windowStartMs);
        stats.avgSimMs = stats.simUs / 1000.0 / stats.steps;
        stats.avgDrawMs = stats.drawUs / 1000.0 / stats.steps;
        stats.avgPresentMs = stats.presentUs / 1000.0 / stats.steps;
        stats.windowStartMs = endMs;
        stats.steps = 0;
        stats.sumMs = stats.maxMs = 0;
        stats.simUs = stats.drawUs = stats.presentUs = 0;
    }
}

class WebEngine final : public EngineCore {
public:
    ~WebEngine() override {
        if (context_) ShutdownAll();
    }

    // The animation frame runs the game from here on; the browser never
    // returns to the caller, as a desktop loop only returns at the end.
    bool System_Start() override {
        if (!initiated_ || !context_) return false;
        pacer_.Start(Now());
        emscripten_set_main_loop_arg(&WebEngine::AnimationFrame, this, 0, 1);
        return true;
    }

    bool Gfx_BeginScene() override {
        if (!context_) return false;
        renderer_.BeginFrame();
        return true;
    }

    void Gfx_EndScene() override {
        if (!context_) return;
        const double start = emscripten_get_now();
        renderer_.EndFrame();
        const double drawn = emscripten_get_now();
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        // The browser shows what was drawn when the animation frame returns.
        renderer_.Present(width, height, scaleMode_);
        drawUs_ += (drawn - start) * 1000.0;
        presentUs_ += (emscripten_get_now() - drawn) * 1000.0;
    }

    void Gfx_Clear(uint32_t color) override { renderer_.Clear(color); }

    void Gfx_RenderQuad(const hgeQuad* quad) override {
        if (quad) renderer_.AddQuad(*quad, static_cast<unsigned>(TextureBackendId(quad->tex)));
    }

protected:
    bool BackendInit() override {
        const int width = screenWidth_ > 0 ? screenWidth_ : 640;
        const int height = screenHeight_ > 0 ? screenHeight_ : 480;
        // The picture is drawn at its own size; the page scales the canvas.
        emscripten_set_canvas_element_size(kCanvas, width, height);
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = false;
        attributes.stencil = false;
        // Blitting into a multisampled canvas is not allowed.
        attributes.antialias = false;
        attributes.preserveDrawingBuffer = false;
        context_ = emscripten_webgl_create_context(kCanvas, &attributes);
        if (context_ <= 0) {
            context_ = 0;
            LogLine("No WebGL 2 context on the page's canvas");
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        const char* why = "";
        if (!renderer_.Init(width, height, &why)) {
            LogLine(why);
            ShutdownAll();
            return false;
        }
        WebPage_SetTitle(title_.c_str());
        shownTitle_ = title_;
        keys_.Clear();
        hasFocus_ = true;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebEngine::KeyEvent);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebEngine::KeyEvent);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebEngine::FocusEvent);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebEngine::FocusEvent);
        // A browser without sound still plays, silently.
        if (useSound_ && !audio_.Open(&mixer_)) LogLine("No Web Audio; running silent.");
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
    // A pad pulled out in play pauses the game as losing the focus does.
    bool BackendHasFocus() const override { return context_ && hasFocus_ && !padUnplugged_; }
    int BackendPadControlHeld() const override { return pads_.HeldControl(); }

    void BackendBeforeFrame() override {
        pads_.Refresh(Engine_Control().padKeys);
        if (pads_.TakeUnplugged()) padUnplugged_ = true;
    }

private:
    static void AnimationFrame(void* self) { static_cast<WebEngine*>(self)->Steps(); }

    void Steps() {
        if (title_ != shownTitle_) {
            shownTitle_ = title_;
            WebPage_SetTitle(shownTitle_.c_str());
        }
        if (!dontSuspend_ && !hasFocus_) {
            pacer_.Start(Now());
            return;
        }
        for (int step = 0; step < kMaxStepsPerAnimationFrame; ++step) {
            if (!StepDueAtVsync(pacer_.Deadline(), Now(), kMicroseconds)) break;
            const double start = emscripten_get_now();
            const bool ran = RunOneFrame();
            padUnplugged_ = false;
            const double end = emscripten_get_now();
            RecordStep(start, end);
            if (!ran) {
                Ended();
                return;
            }
            const int64_t now = static_cast<int64_t>(end * 1000.0);
            if (meter_.Frame(now)) measuredFps_ = meter_.Value();
            pacer_.Advance(fps_, now);
        }
    }

    // The player quit: the page says so, as the desktop's window closes.
    void Ended() {
        emscripten_cancel_main_loop();
        audio_.Close();
        WebPage_ShowMessage(title_.c_str(), "The game has ended. Reload the page to play again.");
    }

    static EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* event, void* self) {
        auto* engine = static_cast<WebEngine*>(self);
        engine->keys_.Event(event->code, static_cast<int>(event->keyCode), static_cast<int>(event->location),
                            type == EMSCRIPTEN_EVENT_KEYDOWN);
        // The browser keeps its own shortcuts (reload, full screen, tools);
        // every other key is the game's and must not scroll the page.
        const bool browsers = event->ctrlKey || event->metaKey || event->keyCode == 116 || event->keyCode == 122 ||
                              event->keyCode == 123;
        return browsers ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL FocusEvent(int type, const EmscriptenFocusEvent*, void* self) {
        auto* engine = static_cast<WebEngine*>(self);
        engine->hasFocus_ = type == EMSCRIPTEN_EVENT_FOCUS;
        // Releases happen elsewhere now; we would never see them.
        if (!engine->hasFocus_) engine->keys_.Clear();
        return EM_FALSE;
    }

    void ShutdownAll() {
        audio_.Close();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        if (context_) {
            renderer_.Shutdown();
            emscripten_webgl_destroy_context(context_);
            context_ = 0;
        }
        keys_.Clear();
        hasFocus_ = false;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    GlRenderer renderer_;
    WebAudio audio_;
    WebKeys keys_;
    WebPads pads_;
    FramePacer pacer_{kMicroseconds};
    FpsMeter meter_{kMicroseconds};
    std::string shownTitle_;
    bool hasFocus_ = false, padUnplugged_ = false;
};

}  // namespace

EngineCore* CreateWebEngine() { return new WebEngine(); }

// The page's view of the last second of steps: 0 average milliseconds a step
// (simulation, drawing and present), 1 the slowest step, 2 steps a second,
// 3 steps since the start; 4, 5 and 6 the average step's simulation, drawing
// and present in milliseconds (the desktop's sim, draw and present times).
extern "C" EMSCRIPTEN_KEEPALIVE double kl_web_stat(int which) {
    switch (which) {
        case 0: return stats.avgMs;
        case 1: return stats.worstMs;
        case 2: return stats.stepsPerSecond;
        case 3: return stats.totalSteps;
        case 4: return stats.avgSimMs;
        case 5: return stats.avgDrawMs;
        case 6: return stats.avgPresentMs;
        default: return 0;
    }
}
