// Backend without window or sound device, for tests and scripted runs: it
// records every quad of the frame and every audio call, and moves audio
// positions on by one frame's time per frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/backend.h"
#include "engine/core.h"

namespace {

// Runs the game's callbacks without showing or playing anything, keeping what they submit for
// inspection. Quads and clears are gathered per scene, while audio events pile up in a log until
// it is cleared. After each frame AfterFrame moves the mixer on by one frame's time, either
// silently or by rendering into a capture file. The functions in namespace headless reach the live
// engine through Current and fall back to neutral answers when there is none.
class HeadlessEngine final : public EngineCore {
public:
    bool System_Start() override {
        if (!initiated_) return false;
        while (RunOneFrame()) AfterFrame();
        return true;
    }

    bool Gfx_BeginScene() override {
        // Clearing here and not in Gfx_EndScene leaves a finished frame readable until the next
        // scene begins.
        quads_.clear();
        counts_ = {};
        clears_ = 0;
        return true;
    }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t) override { ++clears_; }
    void Gfx_RenderQuad(const hgeQuad* quad) override {
        if (!quad) return;
        // The zero test opens a run for the first quad even if it matches the last one of the
        // previous scene. Textures A, A, B, A with one blend mode give 3 runs.
        if (counts_.quads == 0 || quad->tex != runTex_ || quad->blend != runBlend_) {
            ++counts_.runs;
            runTex_ = quad->tex;
            runBlend_ = quad->blend;
        }
        ++counts_.quads;
        if (recordQuads_) Record(*quad);
    }

    // Out of line, so that counting alone stays cheap.
    [[gnu::noinline]] void Record(const hgeQuad& quad) { quads_.push_back(quad); }

    bool Step() {
        bool quit = RunCallbacks();
        AfterFrame();
        return quit;
    }

    std::vector<hgeQuad> quads_;
    bool recordQuads_ = true;
    headless::QuadCounts counts_;
    HTEXTURE runTex_ = 0;
    int runBlend_ = 0;
    int clears_ = 0;
    std::vector<headless::AudioEvent> audioLog_;

protected:
    bool BackendInit() override {
        measuredFps_ = fps_;
        return true;
    }
    void BackendShutdown() override {}
    uintptr_t BackendCreateTexture(int, int, const uint8_t*) override { return ++nextTextureId_; }
    void BackendFreeTexture(uintptr_t) override {}
    bool BackendReadScreen(std::vector<uint8_t>&, int&, int&) override { return false; }
    bool BackendKeyHeld(int) override { return false; }
    bool BackendHasFocus() const override { return true; }
    void BackendAudioEvent(const headless::AudioEvent& event) override {
        audioLog_.push_back(event);
        // The frame number is stamped here, replacing whatever the event carried.
        audioLog_.back().frame = FramesRun();
    }

private:
    void AfterFrame() {
        measuredFps_ = fps_;
        if (!capture_) {
            mixer_.Advance(1.0 / fps_);
            return;
        }
        // Whole frames as Advance counts them, so the voices land where they would.
        captureCarry_ += static_cast<double>(mixer_.OutputRate()) / fps_;
        // At 44100 Hz and 64 fps a frame is 689.0625 samples long: 689 are rendered and 0.0625
        // carried, so the sixteenth frame renders 690. The small tolerance stops a sum rounded
        // just below a whole number from losing a sample, and the clamp below keeps the carry from
        // going negative because of it.
        const double whole = std::floor(captureCarry_ + 1e-6);
        captureCarry_ = std::max(0.0, captureCarry_ - whole);
        const int n = static_cast<int>(whole);
        // The carry is already stored, so a frame too short for one sample still counts towards a
        // later one.
        if (n <= 0) return;
        captureBuf_.resize(static_cast<size_t>(n) * 2);
        mixer_.Render(captureBuf_.data(), n);
        std::fwrite(captureBuf_.data(), sizeof(float), captureBuf_.size(), capture_);
    }

public:
    std::FILE* capture_ = nullptr;

private:
    std::vector<float> captureBuf_;
    double captureCarry_ = 0.0;

    uintptr_t nextTextureId_ = 0;
};

HeadlessEngine* Current() {
    if (Engine_SelectedBackend() != Backend::Headless) return nullptr;
    // The selected backend may differ from the engine now alive, since a selection waits for the
    // next new engine. The dynamic_cast therefore checks the real type, and gives null when no
    // engine exists.
    return dynamic_cast<HeadlessEngine*>(static_cast<EngineCore*>(Engine_Current()));
}

// These outlive any call, so the functions returning references have something valid to refer to
// without an engine.
const std::vector<hgeQuad> noQuads;
const std::vector<headless::AudioEvent> noEvents;

}  // namespace

EngineCore* CreateHeadlessEngine() { return new HeadlessEngine(); }

namespace headless {

bool Step() {
    HeadlessEngine* engine = Current();
    // Reporting quit without an engine lets a loop that steps until quit come to an end.
    return engine ? engine->Step() : true;
}

int FramesStepped() {
    HeadlessEngine* engine = Current();
    return engine ? engine->FramesRun() : 0;
}

const std::vector<hgeQuad>& FrameQuads() {
    HeadlessEngine* engine = Current();
    // This refers to the engine's own vector: copy it to keep a frame beyond the next scene or the
    // engine's life.
    return engine ? engine->quads_ : noQuads;
}

void CaptureAudio(std::FILE* out) {
    // The pointer is kept in the engine and never closed there, so stop the capture before closing
    // the file. Without a headless engine the call has no effect.
    if (HeadlessEngine* engine = Current()) engine->capture_ = out;
}

void RecordQuads(bool on) {
    // The switch belongs to the engine object, so a new engine starts out recording again.
    if (HeadlessEngine* engine = Current()) engine->recordQuads_ = on;
}

QuadCounts FrameQuadCounts() {
    HeadlessEngine* engine = Current();
    return engine ? engine->counts_ : QuadCounts{};
}

int FrameClears() {
    HeadlessEngine* engine = Current();
    return engine ? engine->clears_ : 0;
}

const std::vector<AudioEvent>& AudioLog() {
    HeadlessEngine* engine = Current();
    return engine ? engine->audioLog_ : noEvents;
}

void ClearAudioLog() {
    if (HeadlessEngine* engine = Current()) engine->audioLog_.clear();
}

int LiveTextures() {
    HeadlessEngine* engine = Current();
    return engine ? engine->LiveTextures() : 0;
}

int LiveStreams() {
    HeadlessEngine* engine = Current();
    return engine ? engine->LiveStreams() : 0;
}

bool ChannelPaused(HCHANNEL chn) {
    HeadlessEngine* engine = Current();
    return engine && engine->ChannelIsPaused(chn);
}

bool ChannelPlaying(HCHANNEL chn) {
    HeadlessEngine* engine = Current();
    return engine && engine->ChannelIsPlaying(chn);
}

int ChannelVolume(HCHANNEL chn) {
    HeadlessEngine* engine = Current();
    return engine ? engine->ChannelVolume(chn) : 0;
}

}  // namespace headless
