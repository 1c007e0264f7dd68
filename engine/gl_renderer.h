// The OpenGL 3.3 core quad renderer of the windowed backend: a batcher that
// draws quads in submission order into a fixed-size offscreen picture, the
// letterboxed presentation of that picture in the window, textures and the
// read-back of the last finished frame. Free of GL types so tools and tests
// can include it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/hge.h"

// Work of one frame, for benchmarks and tests.
struct GlFrameStats {
    int quads = 0;
    int drawCalls = 0;     // one per run of quads whose textures fit the texture units
    int stateChanges = 0;  // texture-unit rebinds, plus the blend function set once
    int flushes = 0;       // vertex uploads (clears, full buffer, end of frame)
};

// The last finished frame of the live renderer; zeros when there is none.
GlFrameStats GlRenderer_LastFrameStats();

// Where the picture goes in a window: scaled to fit, centred, black bars.
struct Letterbox {
    int x, y, width, height;
};
Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current 3.3 core context. false (with a reason) on failure.
    bool Init(int width, int height, const char** error);
    void Shutdown();

    void BeginFrame();
    void Clear(uint32_t argb);
    void AddQuad(const hgeQuad& quad, unsigned glTexture);
    // Draws what is pending and keeps the picture as the finished frame.
    void EndFrame();
    // Scales the finished frame into the window's framebuffer.
    void Present(int drawableWidth, int drawableHeight);
    // The finished frame as RGBA8, row 0 at the top, alpha 255.
    bool ReadFinishedFrame(std::vector<uint8_t>& rgba) const;

    unsigned CreateTexture(int width, int height, const uint8_t* rgba);
    void FreeTexture(unsigned glTexture);

    const GlFrameStats& LastFrameStats() const { return lastStats_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    static constexpr int kMaxQuads = 16384;  // per upload; 16-bit indices
    // Textures one draw call can sample. Each costs a fetch per fragment on
    // software rasterisers (llvmpipe runs every case of the unit chain), so
    // two measured fastest there; GPUs would take up to the 16 GL 3.3 gives.
    static constexpr int kMaxTextureUnits = 2;

private:
    // What goes up per vertex: the corner as the game wrote it, plus the
    // texture unit (-1 untextured) and the blend mode's shader flags.
    struct Vertex {
        float x, y;
        uint32_t col;
        float tx, ty;
        int16_t unit, flags;
    };
    struct Batch {
        int firstQuad, quadCount;
        unsigned units[kMaxTextureUnits];  // texture on each unit, 0 = none
    };
    void Flush();
    void StartRun(int firstQuad);
    int UnitFor(unsigned glTexture);

    int unitCount_ = 0;

    int width_ = 0, height_ = 0;
    bool ready_ = false, inFrame_ = false, hasFrame_ = false;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0;      // drawn into
    unsigned finishedFbo_ = 0, finishedColor_ = 0;  // copy of the last finished frame
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    // The open run's units carry over to the next run so that textures
    // still in use keep their units; runUsed_ marks those the run needs.
    unsigned runUnits_[kMaxTextureUnits] = {};
    uint32_t runUsed_ = 0;
    int nextEvict_ = 0;
    // GL state as last set; ~0u when unknown.
    unsigned boundUnits_[kMaxTextureUnits] = {};
    bool blendSet_ = false;
    GlFrameStats stats_, lastStats_;
};
