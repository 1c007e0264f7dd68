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
    int quads = 0;         // handed over, drawn or not (with alpha 0 at every corner nothing shows)
    int drawCalls = 0;     // one per run of quads with the same texture, shader, filter and blending
    int stateChanges = 0;  // texture, shader, filter and blending switches, plus the blend function set once
    int flushes = 0;       // vertex uploads (clears, full buffer, end of frame)
    int mixedDraws = 0;    // draw calls of small quads in mixed blend modes or textures
    int depthDraws = 0;    // draw calls of opaque quads, last to first under the depth test
    int cutDraws = 0;      // draw calls cut to what opaque bands drawn after them leave showing
    int hiddenDraws = 0;   // draw calls left out: wholly under such bands
};

// The last finished frame of the live renderer; zeros when there is none.
GlFrameStats GlRenderer_LastFrameStats();
// Benchmark aid: draw every textured quad with a bare one-texture shader (no
// vertex colour, blended) so the cost of the same covered area can be set
// beside the real frame's: with the nearest texel everywhere, or filtered
// as the real frame filters each quad (smoothly where it is turned or
// scaled). Off by default.
enum class FillFloor { Off, Nearest, Filtered };
void GlRenderer_SetFillFloor(FillFloor floor);
// Benchmark aid: count the quads handed over but draw none of them, for the
// frames a benchmark passes through on its way to the ones it times.
void GlRenderer_SetSkipDrawing(bool skip);

// Where the picture goes in a window: scaled to fit, centred, black bars.
struct Letterbox {
    int x, y, width, height;
};
Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);
// The largest whole multiple of the picture that fits, centred; the fitted
// box when not even one does.
Letterbox ComputeIntegerBox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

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
    // Waits until the driver has drawn everything queued.
    void Finish();
    // Scales the finished frame into the window's framebuffer.
    void Present(int drawableWidth, int drawableHeight, int scaleMode = 0);
    // The finished frame as RGBA8, row 0 at the top, alpha 255.
    bool ReadFinishedFrame(std::vector<uint8_t>& rgba) const;

    unsigned CreateTexture(int width, int height, const uint8_t* rgba);
    void FreeTexture(unsigned glTexture);

    const GlFrameStats& LastFrameStats() const { return lastStats_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    static constexpr int kMaxQuads = 16384;  // per upload; 16-bit indices
    // One texture per draw call. On software rasterisers (llvmpipe) every
    // fragment pays for every sampler the shader reads, so a shader that
    // picks among several units costs more per pixel than the extra draw
    // calls of splitting runs where the texture changes: fewer draw calls is
    // not faster when the frame is bound by fill. Nor is splitting always
    // cheaper: a draw call costs llvmpipe about as much as shading several
    // thousand pixels, so runs of small quads on up to two textures in mixed
    // blend modes share a draw with a shader reading texture and mode per
    // vertex, and only big quads get the cheapest shader, filter and
    // blending for themselves. llvmpipe shades one primitive at a time, so
    // there the mixed shader picks its sampler by the quad's flat mode and
    // reads one texture, not both (a tenth off the dense frame).
    static constexpr float kBigQuadArea = 64 * 64;
    // Opaque quads from this size on start a run drawn front to back under
    // the depth test; any size continues one on the same texture.
    static constexpr float kOpaqueRunArea = kBigQuadArea;
    static constexpr int kOpacityBlock = 8;  // texels a side of the opacity record's blocks
    static constexpr float kDepthStep = 1.0f / (1 << 20);
    // Past this many texels per pixel along an edge (squared), a quad reaches
    // a smaller level: the level changes at half a step of the chain.
    static constexpr float kMinifySquared = 2.0f;
    // Corners this far (pixels) from a parallelogram's: drawn in perspective.
    static constexpr float kSkew = 1.0f / 64.0f;

private:
    // The blend mode goes up per vertex for the mixed-mode shader only.
    struct Vertex {
        float x, y;
        uint32_t col;
        float tx, ty;
        int32_t mode;
        float depth;  // nearer for every later quad of the frame
    };
    // A run of quads drawn with one call: same texture, shader and filter.
    struct Batch {
        int firstQuad, quadCount;
        unsigned texture;   // 0 = untextured
        unsigned texture2;  // the mixed-mode shader's second texture, 0 = none
        uint8_t program;    // index into programs_
        bool nearest;       // every quad maps texels 1:1 onto whole pixels
        bool opaque;        // every quad covers what lies below: drawn without blending
        bool small;         // no quad big enough to be worth a draw call of its own
        bool flatColor;     // every quad one colour at all four corners
        bool minified;      // read from smaller levels: some quad is shrunk in perspective
        bool unshrunk;      // no quad shrinks its texture enough to reach a smaller level
    };
    struct TextureInfo {
        int width = 0, height = 0;
        bool opaque = false;     // every texel has alpha 255
        bool mipmapped = false;  // smaller levels made, at its first minified draw
        int blocksWide = 0, blocksHigh = 0;
        // Blocks with a texel short of alpha 255, summed over the area above
        // and left of each corner; empty when the texture is opaque or unknown.
        std::vector<int> seeThroughSums;
        bool OpaqueWithin(int x0, int y0, int x1, int y1) const;
    };
    // Six blend shaders, the fill floor's and the mixed-mode one, each with
    // the colour interpolated and flat.
    static constexpr int kPrograms = 16;
    // Where on screen what came before a quad can still show: all of it but
    // the bands of fully opaque texels that reach across the whole screen
    // at its edges (a frame round the play field, a full-screen picture).
    struct Occluder {
        int quadIndex;
        int left, top, right, bottom;
    };
    void Flush();
    void Draw(const Batch& batch, const Occluder& visible);
    void NoteOccluder(const hgeQuad& quad, unsigned glTexture, int quadIndex);
    void ClearDepth();
    bool RegionOpaque(const hgeQuad& quad, unsigned glTexture) const;
    void WarmUpShaders();
    bool DrawnOneToOne(const hgeQuad& quad, unsigned glTexture) const;
    bool Shrunk(const hgeQuad& quad, unsigned glTexture) const;

    int width_ = 0, height_ = 0;
    bool ready_ = false, inFrame_ = false, hasFrame_ = false;
    unsigned programs_[kPrograms] = {};
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned linearSampler_ = 0, nearestSampler_ = 0, mipSampler_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // drawn into
    unsigned finishedFbo_ = 0, finishedColor_ = 0;             // copy of the last finished frame
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Occluder> occluders_, scissors_;  // scissors_: per batch, at the flush
    std::vector<TextureInfo> textures_;           // by texture name
    // GL state as last set; ~0u when unknown.
    unsigned boundTextures_[2] = {~0u, ~0u}, boundSamplers_[2] = {~0u, ~0u}, boundProgram_ = ~0u;
    bool blendSet_ = false;
    int blending_ = -1;      // GL_BLEND as last set; -1 when unknown
    int depthTesting_ = -1;  // GL_DEPTH_TEST likewise
    bool scissoring_ = false;
    int frameQuads_ = 0;  // quads since the depth was last cleared
    GlFrameStats stats_, lastStats_;
};
