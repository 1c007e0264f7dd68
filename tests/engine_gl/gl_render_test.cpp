// The windowed backend drawn for real (offscreen when there is no display):
// blend arithmetic, submission order, batching, texture orientation, screen
// read-back, keyboard and focus events, window close.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/gl_renderer.h"
#include "engine/platform.h"

namespace {

// One engine shared by the whole suite: created in SetUpTestSuite and null again after
// TearDownTestSuite. Window size, focus and held keys therefore carry over from one test to the
// next, and a test that changes them has to put them back.
HGE* hge = nullptr;
// Result of System_Initiate, kept so that SetUp can fail each test with a clear message instead of
// letting it draw without a context.
bool initiated = false;
// Clear colour as 0xAARRGGBB, read by RenderFunc and set through RenderOnce.
uint32_t background = 0xFF000000;
std::function<void()> scene;

// False keeps the loop going; the frame hook decides when it stops.
bool FrameFunc() { return false; }

bool RenderFunc() {
    hge->Gfx_BeginScene();
    hge->Gfx_Clear(background);
    if (scene) scene();
    hge->Gfx_EndScene();
    return false;
}

struct Rgb {
    int r, g, b;
};

// Four bytes per pixel, rows packed from the top. At and AlphaAt do no bounds check, so
// coordinates must lie inside the picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int AlphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Per process: ctest runs several of these programs at once.
std::string TempPath(const char* name) { return ::testing::TempDir() + std::to_string(getpid()) + "_" + name; }

// Asks stb for four channels, so the alpha of the finished frame can be checked too. If decoding
// fails the pixels stay empty.
Picture Decode(const std::string& path) {
    Picture picture;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    if (pixels) {
        picture.rgba.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 4);
        stbi_image_free(pixels);
    }
    return picture;
}

// Runs one frame of `draw` over `clearColor` and returns the finished frame.
Picture RenderOnce(uint32_t clearColor, std::function<void()> draw) {
    // Both are set before System_Start, because RenderFunc reads them from inside the loop.
    background = clearColor;
    scene = std::move(draw);
    // The hook sees frame numbers counted over the engine's life.
    Engine_SetFrameHook([ran = 0](int) mutable { return ran++ < 1; });
    // Blocks until the hook returns false, so the frame is complete when it returns. Input events
    // queued beforehand are handled in this call as well, which the keyboard tests rely on.
    EXPECT_TRUE(hge->System_Start());
    Engine_SetFrameHook(nullptr);
    // The callback may hold references to the caller's locals, so it is dropped before they go out
    // of scope.
    scene = nullptr;
    const std::string path = TempPath("kl_gl_frame.png");
    EXPECT_TRUE(Engine_SaveScreenshot(path.c_str()));
    return Decode(path);
}

void WritePngBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A texture from RGBA pixels, loaded the way the game loads pictures.
HTEXTURE MakeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    // PNG is lossless, so the texels that reach the texture are exactly the ones passed in.
    std::vector<uint8_t> png;
    stbi_write_png_to_func(WritePngBytes, &png, width, height, 4, rgba.data(), width * 4);
    return hge->Texture_Load(reinterpret_cast<const char*>(png.data()), static_cast<uint32_t>(png.size()));
}

HTEXTURE SolidTexture(uint32_t rgba) {
    std::vector<uint8_t> pixels(16);
    // Takes the bytes from the top down: 0xFF8000FF becomes 255, 128, 0, 255 for each of the four
    // pixels.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(rgba >> (24 - 8 * (i % 4)));
    return MakeTexture(2, 2, pixels);
}

hgeQuad Quad(float x0, float y0, float x1, float y1, uint32_t color, HTEXTURE tex, int blend, float z = 0.5f) {
    hgeQuad quad{};
    // Corners run clockwise from the top left, so v[1] and v[2] are the right-hand side; tests
    // that change single corners depend on this. The texture spans 0 to 1 across the quad unless a
    // test rescales tx and ty.
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) quad.v[i] = hgeVertex{xs[i], ys[i], z, color, us[i], vs[i]};
    quad.tex = tex;
    quad.blend = blend;
    return quad;
}

void Draw(const hgeQuad& quad) { hge->Gfx_RenderQuad(&quad); }

void ExpectNear(Rgb actual, Rgb expected, const std::string& what) {
    // One step of tolerance per channel leaves room for the rounding of the blend.
    EXPECT_NEAR(actual.r, expected.r, 1) << what << " red";
    EXPECT_NEAR(actual.g, expected.g, 1) << what << " green";
    EXPECT_NEAR(actual.b, expected.b, 1) << what << " blue";
}

class GlBackend : public ::testing::Test {
protected:
    // The video driver and the backend are settled before hgeCreate, and the states before
    // System_Initiate. The offscreen driver is forced just when neither an X11 nor a Wayland
    // display is announced.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine_SelectBackend(Backend::Sdl);
        hge = hgeCreate(HGE_VERSION);
        hge->System_SetState(HGE_SCREENWIDTH, 640);
        hge->System_SetState(HGE_SCREENHEIGHT, 480);
        hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
        hge->System_SetState(HGE_RENDERFUNC, RenderFunc);
        hge->System_SetState(HGE_TITLE, "Kestrelune GL test");
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_USESOUND, false);
        hge->System_SetState(HGE_DONTSUSPEND, true);
        initiated = hge->System_Initiate();
    }
    static void TearDownTestSuite() {
        hge->Release();
        hge = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(initiated) << "no OpenGL 3.3 core context"; }
};

struct BlendCase {
    const char* name;
    // Bit 0 adds the vertex colour to the texel instead of multiplying by it. Bit 1 blends by
    // alpha with what is already there instead of adding on top of it. The alphas of texel and
    // vertex are multiplied in both colour modes.
    int blend;
    uint32_t texel;   // 0xRRGGBBAA; 0 = untextured quad
    uint32_t vertex;  // 0xAARRGGBB
    uint32_t clear;   // 0xAARRGGBB
    Rgb expected;
};

// Worked case, "add, alpha blending": texel (100, 50, 0) plus vertex (32, 64, 96) gives (132, 114,
// 96). At alpha 128 / 255 over grey 200 the red is 132 * 0.502 + 200 * 0.498, about 166. The sum
// is clamped at 255 before the blend, so 200 + 128 counts as 255.
const BlendCase kBlendCases[] = {
    {"multiply, opaque", 2, 0xFF8000FF, 0xFFFFFFFF, 0xFF000000, {255, 128, 0}},
    {"multiply, grey vertex", 2, 0xC86432FF, 0xFF808080, 0xFF000000, {100, 50, 25}},
    {"multiply, half vertex alpha", 2, 0xFFFFFFFF, 0x80FF0000, 0xFF0000FF, {128, 0, 127}},
    {"multiply, clear texel", 2, 0xFF000000, 0xFFFFFFFF, 0xFF00FF00, {0, 255, 0}},
    {"multiply, additive alpha", 0, 0x646464FF, 0xFFFFFFFF, 0xFF323C46, {150, 160, 170}},
    {"multiply, additive half alpha", 0, 0xC8C8C8FF, 0x80FFFFFF, 0xFF646464, {200, 200, 200}},
    {"multiply, additive saturates", 0, 0xC8C8C8FF, 0xFFFFFFFF, 0xFF646464, {255, 255, 255}},
    {"add, additive alpha", 1, 0x643200FF, 0xFF204060, 0xFF0A141E, {142, 134, 126}},
    {"add, additive, texel alpha", 1, 0x00000080, 0xFFFF0000, 0xFF000064, {128, 0, 100}},
    {"add, alpha blending", 3, 0x643200FF, 0x80204060, 0xFFC8C8C8, {166, 157, 148}},
    {"add saturates before blending", 3, 0xC8C8C8FF, 0xFF808080, 0xFF102030, {255, 255, 255}},
    {"untextured, opaque", 2, 0, 0xFF336699, 0xFFFFFFFF, {51, 102, 153}},
    {"untextured, half alpha", 2, 0, 0x80FF0000, 0xFF0000FF, {128, 0, 127}},
    {"untextured, colour add is the vertex colour", 1, 0, 0xFF102030, 0xFF0A0A0A, {26, 42, 58}},
    {"untextured, additive half alpha", 0, 0, 0x80FFFFFF, 0xFF646464, {228, 228, 228}},
};

TEST_F(GlBackend, BlendArithmetic) {
    for (const BlendCase& c : kBlendCases) {
        const HTEXTURE tex = c.texel ? SolidTexture(c.texel) : 0;
        if (c.texel) {
            ASSERT_NE(tex, 0u) << c.name;
        }
        const Picture picture = RenderOnce(c.clear, [&] { Draw(Quad(100, 100, 300, 200, c.vertex, tex, c.blend)); });
        ASSERT_EQ(picture.width, 640) << c.name;
        ExpectNear(picture.At(200, 150), c.expected, c.name);
        // Outside the quad only the clear colour.
        ExpectNear(picture.At(50, 50),
                   {static_cast<int>(c.clear >> 16 & 0xFF), static_cast<int>(c.clear >> 8 & 0xFF),
                    static_cast<int>(c.clear & 0xFF)},
                   std::string(c.name) + " outside");
        // The frame stays opaque whatever alpha the quad carried.
        EXPECT_EQ(picture.AlphaAt(200, 150), 255) << c.name;
        if (tex) {
            // Small quads of one texture in mixed modes share a draw: the same sums.
            const Picture mixed = RenderOnce(c.clear, [&] {
                // A decoy of the next blend mode goes first, so the measured quad shares its draw
                // with one that needs different arithmetic. Both are well below the size at which
                // a quad gets a draw of its own.
                Draw(Quad(0, 0, 2, 2, 0xFFFFFFFF, tex, (c.blend + 1) % 4));
                Draw(Quad(196, 146, 204, 154, c.vertex, tex, c.blend));
            });
            EXPECT_EQ(GlRenderer_LastFrameStats().drawCalls, 1) << c.name;
            ExpectNear(mixed.At(200, 150), c.expected, std::string(c.name) + " mixed");
            hge->Texture_Free(tex);
        }
    }
}

// A quad of four corner colours shades smoothly across, also when it shares
// a draw with quads of one colour all over: untextured, and textured in a
// run of two textures in mixed modes.
TEST_F(GlBackend, CornerColoursBlendAcrossTheQuadInRunsOfOneColouredQuads) {
    const HTEXTURE white = SolidTexture(0xFFFFFFFF), red = SolidTexture(0xFF0000FF);
    // A one-coloured quad of texture `first` is followed by the shaded quad with texture
    // `gradient`; 0 means untextured. The single draw call checked below proves that the two were
    // really batched together.
    struct Case {
        const char* name;
        HTEXTURE first, gradient;
        int firstBlend;
    };
    for (const Case& c : {Case{"untextured", 0, 0, 2}, Case{"mixed", red, white, 3}}) {
        const Picture picture = RenderOnce(0xFF000000, [&] {
            Draw(Quad(300, 0, 310, 10, 0xFFFF0000, c.first, c.firstBlend));
            hgeQuad q = Quad(0, 20, 200, 40, 0xFF000000, c.gradient, 2);
            q.v[1].col = q.v[2].col = 0xFFFFFFFF;  // black on the left, white on the right
            Draw(q);
        });
        EXPECT_EQ(GlRenderer_LastFrameStats().drawCalls, 1) << c.name;
        // Pixel centres 50.5 and 150.5 of 200: a quarter and three quarters to white.
        EXPECT_NEAR(picture.At(50, 30).r, 64, 2) << c.name;
        EXPECT_NEAR(picture.At(150, 30).g, 191, 2) << c.name;
    }
    hge->Texture_Free(white);
    hge->Texture_Free(red);
}

TEST_F(GlBackend, LaterQuadCoversEarlierWhateverTheDepth) {
    // The quads overlap from 150 to 200, and the pixel at 175 must show the later one. The second
    // picture swaps the depths: a renderer that honoured z would get one of the two pictures
    // wrong.
    const Picture nearFirst = RenderOnce(0xFF000000, [] {
        Draw(Quad(100, 100, 200, 200, 0xFFFF0000, 0, 2, 0.0f));
        Draw(Quad(150, 150, 250, 250, 0xFF00FF00, 0, 2, 1.0f));
    });
    ExpectNear(nearFirst.At(175, 175), {0, 255, 0}, "far quad drawn last");
    ExpectNear(nearFirst.At(120, 120), {255, 0, 0}, "first quad elsewhere");
    const Picture farFirst = RenderOnce(0xFF000000, [] {
        Draw(Quad(100, 100, 200, 200, 0xFFFF0000, 0, 2, 1.0f));
        Draw(Quad(150, 150, 250, 250, 0xFF00FF00, 0, 2, 0.0f));
    });
    ExpectNear(farFirst.At(175, 175), {0, 255, 0}, "near quad drawn last");
}

// Opaque quads may be drawn last first under the depth test, and quads whose
// corners are all transparent not at all: the picture stays the one drawn in
// order. A quad over see-through texels blends, however opaque the rest of
// its texture is.
TEST_F(GlBackend, OpaqueQuadsKeepTheOrderAndSeeThroughTexelsBlend) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &pixels[(y * 16 + x) * 4];
            const bool left = x < 8;  // opaque red; the right half clear green
            // The see-through half carries full green, so if its alpha were ignored the result
            // would be visible at once.
            p[0] = left ? 255 : 0, p[1] = left ? 0 : 255, p[2] = 0, p[3] = left ? 255 : 0;
        }
    const HTEXTURE halves = MakeTexture(16, 16, pixels);
    const Picture picture = RenderOnce(0xFF000000, [&] {
        Draw(Quad(0, 0, 300, 300, 0xFF0000FF, 0, 2));
        hgeQuad red = Quad(50, 50, 250, 250, 0xFFFFFFFF, halves, 2);
        // Keeps the quad inside the opaque half, although the texture as a whole also has
        // transparent texels.
        for (hgeVertex& v : red.v) v.tx *= 0.25f;  // texels 0..4 of the red half
        Draw(red);
        hgeQuad clear = Quad(100, 100, 200, 200, 0xFFFFFFFF, halves, 2);
        for (hgeVertex& v : clear.v) v.tx = 0.75f + v.tx * 0.25f;  // texels 12..16: see-through
        Draw(clear);
        // White with zero alpha in the four corners: drawing it or leaving it out must give the
        // same picture.
        Draw(Quad(0, 0, 300, 300, 0x00FFFFFF, 0, 2));  // every corner transparent
        Draw(Quad(200, 200, 280, 280, 0xFF00FF00, 0, 2));
    });
    ExpectNear(picture.At(25, 25), {0, 0, 255}, "first quad");
    ExpectNear(picture.At(75, 75), {255, 0, 0}, "opaque texels over it");
    ExpectNear(picture.At(150, 150), {255, 0, 0}, "see-through texels change nothing");
    ExpectNear(picture.At(225, 225), {0, 255, 0}, "last quad on top");
    ExpectNear(picture.At(290, 290), {0, 0, 255}, "first quad past the others");
    // The transparent quad is included in this count, so the figure is quads submitted and not
    // quads that reached the screen.
    EXPECT_EQ(GlRenderer_LastFrameStats().quads, 5);
    hge->Texture_Free(halves);
}

TEST_F(GlBackend, QuadCornersLandOnWholePixels) {
    // A quad from 10 to 18 covers pixels 10 to 17: the left and top edges are included, the right
    // and bottom ones are not. An error of half a pixel in the projection would light or lose a
    // row or column at one of the four borders.
    const Picture picture = RenderOnce(0xFF000000, [] { Draw(Quad(10, 20, 18, 28, 0xFFFFFFFF, 0, 2)); });
    ExpectNear(picture.At(10, 20), {255, 255, 255}, "top-left pixel");
    ExpectNear(picture.At(17, 27), {255, 255, 255}, "bottom-right pixel");
    ExpectNear(picture.At(9, 20), {0, 0, 0}, "left of the quad");
    ExpectNear(picture.At(18, 27), {0, 0, 0}, "right of the quad");
    ExpectNear(picture.At(10, 19), {0, 0, 0}, "above the quad");
    ExpectNear(picture.At(10, 28), {0, 0, 0}, "below the quad");
}

TEST_F(GlBackend, TextureRowZeroIsTheTop) {
    // Red top-left, green top-right, blue bottom-left, white bottom-right.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const HTEXTURE tex = MakeTexture(2, 2, pixels);
    ASSERT_EQ(hge->Texture_GetWidth(tex), 2);
    // Each texel spans 100 pixels. The centre of pixel 50 is 50.5, which lies 50 into the quad, so
    // tx is 0.25, the middle of the first texel; pixel 150 gives 0.75, the middle of the second.
    const Picture picture = RenderOnce(0xFF000000, [&] { Draw(Quad(0.5f, 0.5f, 200.5f, 200.5f, 0xFFFFFFFF, tex, 2)); });
    // Sampled exactly at the texel centres: textures repeat, so the corners
    // blend with the opposite edge.
    ExpectNear(picture.At(50, 50), {255, 0, 0}, "top-left");
    ExpectNear(picture.At(150, 50), {0, 255, 0}, "top-right");
    ExpectNear(picture.At(50, 150), {0, 0, 255}, "bottom-left");
    ExpectNear(picture.At(150, 150), {255, 255, 255}, "bottom-right");
    hge->Texture_Free(tex);
}

TEST_F(GlBackend, RunsShareADrawCallWhileTextureShaderFilterAndBlendingHold) {
    const HTEXTURE a = SolidTexture(0xFF0000FF), b = SolidTexture(0x00FF00FF), c = SolidTexture(0x0000FFFF);
    const int n = 50;
    struct Case {
        const char* name;
        // Builds the i-th quad of the run, for i from 0 to n - 1.
        std::function<hgeQuad(int)> quad;
        int drawCalls;
    };
    // Small quads on up to two textures (or none) share a draw whatever
    // their blend modes.
    // Big ones (64 x 64 and more) get the shader of their mode, nearest
    // filtering when laid texel for pixel on whole pixels (the 2 x 2
    // textures repeat: 32 texels across 64 pixels is scaled) and no blending
    // when opaque all over, each a draw of its own.
    auto big = [&](float side, uint32_t color, HTEXTURE tex, int blend, float texels) {
        hgeQuad q = Quad(0, 0, side, side, color, tex, blend);
        // The textures are 2 texels wide, so `texels` / 2 is the number of repeats. 64 texels over
        // a side of 64 pixels is one to one; 32 texels over the same side is enlarged twice.
        for (hgeVertex& v : q.v) v.tx *= texels / 2, v.ty *= texels / 2;
        return q;
    };
    const Case cases[] = {
        {"same texture and blend", [&](int) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, a, 2); }, 1},
        {"untextured run", [&](int) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, 0, 2); }, 1},
        {"untextured, colour add or multiply", [&](int i) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, 0, 2 + i % 2); }, 1},
        {"alternating textures", [&](int i) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, i % 2 ? b : a, 2); }, 1},
        {"textured and untextured", [&](int i) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, i % 2 ? a : 0, 2); }, 1},
        {"two textures, one after the other", [&](int i) { return Quad(0, 0, 4, 4, 0xFFFFFFFF, i < n / 2 ? a : b, 1); },
         1},
        {"three textures in turn",
         [&](int i) {
             // A draw holds two textures, so the third one starts a new draw: a b, then c a, then
             // b c, and so on. That makes two quads per draw, 25 draws for 50 quads.
             return Quad(0, 0, 4, 4, 0xFFFFFFFF, i % 3 == 0 ? a : i % 3 == 1 ? b : c, 2);
         },
         n / 2},
        {"big quads, alternating textures", [&](int i) { return big(64, 0x80FFFFFF, i % 2 ? b : a, 2, 64); }, n},
        {"small quads, every blend mode", [&](int i) { return Quad(0, 0, 4, 4, 0x80FFFFFF, a, i % 4); }, 1},
        {"big quads, every blend mode", [&](int i) { return big(64, 0x80FFFFFF, a, i % 4, 64); }, n},
        {"small then big",
         [&](int i) { return i < n / 2 ? Quad(0, 0, 4, 4, 0x80FFFFFF, a, i % 2) : big(64, 0x80FFFFFF, a, 0, 64); }, 2},
        {"big, opaque and see-through in turn",
         [&](int i) { return big(64, i % 2 ? 0xFFFFFFFF : 0x80FFFFFF, a, 2, 64); }, n},
        {"big, texel for pixel and scaled in turn", [&](int i) { return big(64, 0x80FFFFFF, a, 2, i % 2 ? 64 : 32); },
         n},
        {"small, texel for pixel and scaled in turn",
         [&](int i) { return Quad(0, 0, 2 + 2 * static_cast<float>(i % 2), 2, 0x80FFFFFF, a, 2); }, 1},
    };
    for (const Case& c : cases) {
        RenderOnce(0xFF000000, [&] {
            for (int i = 0; i < n; ++i) Draw(c.quad(i));
        });
        const GlFrameStats stats = GlRenderer_LastFrameStats();
        EXPECT_EQ(stats.quads, n) << c.name;
        EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
        // One flush: splitting a run into several draws must not cost another upload of the
        // vertices.
        EXPECT_EQ(stats.flushes, 1) << c.name;
    }
    hge->Texture_Free(a);
    hge->Texture_Free(b);
    hge->Texture_Free(c);
}

// A picture laid texel for pixel on whole pixels shows its texels exactly,
// also mirrored; half a pixel off, neighbouring texels still blend.
TEST_F(GlBackend, TexelForPixelQuadsShowTheTexelsExactly) {
    std::vector<uint8_t> pixels(4 * 4 * 4);
    // Neighbouring texels differ by 148 (modulo 256) in each colour channel and rows by 80, so
    // sampling one texel too far cannot pass an exact comparison. The fourth byte of each pixel is
    // alpha and stays opaque.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(37 * i + 11);
    const HTEXTURE tex = MakeTexture(4, 4, pixels);
    auto texel = [&](int x, int y) {
        const uint8_t* p = &pixels[static_cast<size_t>(y * 4 + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    const Picture picture = RenderOnce(0xFF000000, [&] {
        Draw(Quad(100, 100, 104, 104, 0xFFFFFFFF, tex, 2));
        hgeQuad mirrored = Quad(200, 100, 204, 104, 0xFFFFFFFF, tex, 2);
        // Turns the picture left to right by running tx from 1 to 0; the corners on screen stay
        // where they are.
        for (hgeVertex& v : mirrored.v) v.tx = 1 - v.tx;
        Draw(mirrored);
        // Two texels of the second row as a 2 x 1 picture, half a pixel right.
        hgeQuad offset = Quad(300.5f, 100, 302.5f, 101, 0xFFFFFFFF, tex, 2);
        // ty from 0.25 to 0.5 is the second of four rows and tx from 0 to 0.5 its first two
        // texels, still at one texel per pixel. Just the half-pixel shift keeps this quad from
        // being exact.
        for (hgeVertex& v : offset.v) v.ty = v.ty * 0.25f + 0.25f, v.tx = v.tx * 0.5f;
        Draw(offset);
        // Big: the picture repeated 16 times across and down.
        hgeQuad repeated = Quad(400, 100, 464, 164, 0xFFFFFFFF, tex, 2);
        // 16 repeats of 4 texels fill the 64 pixels one to one, at a size where the quad is drawn
        // on its own. This checks exactness there as well as for the small quads.
        for (hgeVertex& v : repeated.v) v.tx *= 16, v.ty *= 16;
        Draw(repeated);
    });
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgb got = picture.At(400 + x, 100 + y), want = texel(x % 4, y % 4);
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "repeated " << x << "," << y;
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Rgb straight = picture.At(100 + x, 100 + y), flipped = picture.At(200 + x, 100 + y);
            const Rgb want = texel(x, y), wantFlipped = texel(3 - x, y);
            EXPECT_TRUE(straight.r == want.r && straight.g == want.g && straight.b == want.b) << x << "," << y;
            EXPECT_TRUE(flipped.r == wantFlipped.r && flipped.g == wantFlipped.g && flipped.b == wantFlipped.b)
                << "mirrored " << x << "," << y;
        }
    // Pixel 301's centre lies between the two texels: their mean.
    const Rgb left = texel(0, 1), right = texel(1, 1);
    ExpectNear(picture.At(301, 100), {(left.r + right.r) / 2, (left.g + right.g) / 2, (left.b + right.b) / 2},
               "half a pixel off");
    hge->Texture_Free(tex);
}

// Stripes one texel white in every four, shrunk two to four times across:
// a backdrop seen at a slant reads smaller levels (no pixel near the white
// of a single texel), while lettering shrunk four times flat keeps the full
// picture, every pixel centre halfway between a white texel and a black
// one, also drawn after the slanted quad on the same texture; and drawn
// texel for pixel the stripes stay sharp.
TEST_F(GlBackend, OnlyQuadsInPerspectiveReadSmallerLevels) {
    std::vector<uint8_t> pixels(64 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t column = (i / 4) % 64;
        // Alpha is 255 throughout; the colour channels are white in columns 1, 5, 9 and so on, and
        // black elsewhere.
        pixels[i] = i % 4 == 3 || column % 4 == 1 ? 255 : 0;
    }
    const HTEXTURE tex = MakeTexture(64, 4, pixels);
    const Picture picture = RenderOnce(0xFF000000, [&] {
        // The second pass repeats the three quads further down on the same texture. Filtering left
        // over from the slanted quad would spoil the flat and straight ones, and the other way
        // round.
        for (int pass = 0; pass < 2; ++pass) {
            const float top = 10.0f + 60.0f * static_cast<float>(pass);
            // The picture's 64 texels over 13 pixels at the top, 31 at the
            // bottom: sampled at every phase between the texels.
            hgeQuad slanted = Quad(100, top, 113, top + 29, 0xFFFFFFFF, tex, BLEND_COLORMUL_ALPHABLEND);
            // Moving one bottom corner makes the lower edge wider than the upper one, which is the
            // shape of a surface seen at a slant.
            slanted.v[2].x = 131;
            Draw(slanted);
            // 64 texels over 16 pixels: the centre of pixel i falls at texel position 4 * i + 2,
            // the border between the white column 4 * i + 1 and the black one after it, hence 128.
            Draw(Quad(200, top, 216, top + 16, 0xFFFFFFFF, tex, BLEND_COLORMUL_ALPHABLEND));
            // Texel for pixel.
            hgeQuad straight = Quad(300, top, 364, top + 4, 0xFFFFFFFF, tex, BLEND_COLORMUL_ALPHABLEND);
            Draw(straight);
        }
    });
    for (int pass = 0; pass < 2; ++pass) {
        const int top = 10 + 60 * pass;
        // Averaged over four columns the stripes come to about 64, while a lone white texel would
        // read up to 255; the limit of 160 tells the two apart. The outermost rows and columns are
        // left out because the quad's edges run there.
        for (int y = top + 2; y < top + 27; ++y)
            for (int x = 102; x < 111; ++x) EXPECT_LE(picture.At(x, y).g, 160) << "slanted " << x << "," << y;
        for (int y = top; y < top + 16; ++y)
            for (int x = 200; x < 216; ++x) EXPECT_NEAR(picture.At(x, y).g, 128, 1) << "flat " << x << "," << y;
        for (int y = top; y < top + 4; ++y)
            for (int x = 300; x < 364; ++x)
                EXPECT_EQ(picture.At(x, y).g, (x - 300) % 4 == 1 ? 255 : 0) << "texel for pixel " << x << "," << y;
    }
    hge->Texture_Free(tex);
}

// Many textures, in one frame and mixed blends: every quad still
// samples its own texture, also across a free and a load mid-frame.
TEST_F(GlBackend, EachQuadSamplesItsOwnTexture) {
    const int count = 7;
    auto colorOf = [](int k) { return Rgb{(20 + 37 * k) % 256, (250 + 101 * k) % 256, (60 + 59 * k) % 256}; };
    std::vector<HTEXTURE> textures;
    for (int k = 0; k < count; ++k) {
        const Rgb c = colorOf(k);
        textures.push_back(SolidTexture(static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
                                        static_cast<uint32_t>(c.b) << 8 | 0xFF));
    }
    // Twice round the textures. With 7 of them, cell k and cell k + 7 have opposite parity, so
    // each texture is drawn once in alpha blending and once additively. Over black both modes give
    // the plain colour.
    const int cells = 2 * count;
    const Picture picture = RenderOnce(0xFF000000, [&] {
        for (int i = 0; i < cells; ++i) {
            const float x = static_cast<float>(i % 16) * 20, y = static_cast<float>(i / 16) * 20;
            Draw(Quad(x, y, x + 10, y + 10, 0xFFFFFFFF, textures[static_cast<size_t>(i % count)], i % 2 ? 0 : 2));
        }
    });
    for (int i = 0; i < cells; ++i)
        ExpectNear(picture.At(i % 16 * 20 + 5, i / 16 * 20 + 5), colorOf(i % count), "cell " + std::to_string(i));

    const HTEXTURE red = SolidTexture(0xFF0000FF), green = SolidTexture(0x00FF00FF);
    const Picture reused = RenderOnce(0xFF000000, [&] {
        Draw(Quad(0, 0, 10, 10, 0xFFFFFFFF, red, 2));
        Draw(Quad(20, 0, 30, 10, 0xFFFFFFFF, green, 2));
        // The green quad is already submitted and must keep its colour, even if the texture loaded
        // next takes over what was freed. Red is drawn again afterwards to show that a texture in
        // use is not disturbed.
        hge->Texture_Free(green);
        const HTEXTURE blue = SolidTexture(0x0000FFFF);
        Draw(Quad(40, 0, 50, 10, 0xFFFFFFFF, blue, 2));
        Draw(Quad(60, 0, 70, 10, 0xFFFFFFFF, red, 2));
        hge->Texture_Free(blue);
    });
    ExpectNear(reused.At(5, 5), {255, 0, 0}, "before the free");
    ExpectNear(reused.At(25, 5), {0, 255, 0}, "freed texture");
    ExpectNear(reused.At(45, 5), {0, 0, 255}, "texture made after the free");
    ExpectNear(reused.At(65, 5), {255, 0, 0}, "kept texture");
    hge->Texture_Free(red);
    for (HTEXTURE t : textures) hge->Texture_Free(t);
}

TEST_F(GlBackend, MoreQuadsThanOneUploadHolds) {
    // One quad more than an upload can take. The buffer has to be flushed when full and the last
    // quad goes into a second upload, hence two draws and two flushes.
    const int n = GlRenderer::kMaxQuads + 1;
    const Picture picture = RenderOnce(0xFF000000, [&] {
        for (int i = 0; i < n - 1; ++i) Draw(Quad(0, 0, 2, 2, 0xFFFF0000, 0, 2));
        Draw(Quad(300, 300, 310, 310, 0xFF00FF00, 0, 2));
    });
    const GlFrameStats stats = GlRenderer_LastFrameStats();
    EXPECT_EQ(stats.quads, n);
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.flushes, 2);
    ExpectNear(picture.At(305, 305), {0, 255, 0}, "last quad");
    ExpectNear(picture.At(1, 1), {255, 0, 0}, "first quads");
}

TEST_F(GlBackend, ClearMidFrameKeepsOrder) {
    const Picture picture = RenderOnce(0xFF000000, [] {
        Draw(Quad(0, 0, 100, 100, 0xFFFF0000, 0, 2));
        // The quad before the clear must be covered and the one after it kept, so pending quads
        // may not be held back and drawn over the clear.
        hge->Gfx_Clear(0xFF0000FF);
        Draw(Quad(50, 50, 100, 100, 0xFF00FF00, 0, 2));
    });
    ExpectNear(picture.At(10, 10), {0, 0, 255}, "cleared over the first quad");
    ExpectNear(picture.At(75, 75), {0, 255, 0}, "quad after the clear");
}

TEST_F(GlBackend, TextureFreedAfterDrawingStillShowsThatFrame) {
    const HTEXTURE tex = SolidTexture(0xFF0000FF);
    const Picture picture = RenderOnce(0xFF000000, [&] {
        Draw(Quad(0, 0, 100, 100, 0xFFFFFFFF, tex, 2));
        // The free comes before the end of the scene, so the quad may still be waiting to be
        // drawn. Its texture has to last until then.
        hge->Texture_Free(tex);
    });
    ExpectNear(picture.At(50, 50), {255, 0, 0}, "freed texture");
}

TEST_F(GlBackend, SnapshotLoadsBackAsTheSameScreen) {
    RenderOnce(0xFF000000, [] {
        Draw(Quad(0, 0, 320, 480, 0xFF2040C0, 0, 2));
        // Half-alpha white added to black gives 128, a value that shows whether the snapshot keeps
        // shades and not just full colours.
        Draw(Quad(320, 0, 640, 240, 0x80FFFFFF, 0, 0));
    });
    const std::string path = TempPath("kl_gl_snapshot.dat");
    hge->System_Snapshot(path.c_str());
    // Without a size the argument is a file name, so this reads back the snapshot just written.
    const HTEXTURE snap = hge->Texture_Load(path.c_str());
    ASSERT_NE(snap, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(snap), 640);
    EXPECT_EQ(hge->Texture_GetHeight(snap), 480);
    // Drawn one to one over the whole screen, the snapshot must repeat the first frame in its
    // three differently coloured areas. A flipped picture would swap the top right and bottom
    // right.
    const Picture again = RenderOnce(0xFF000000, [&] { Draw(Quad(0, 0, 640, 480, 0xFFFFFFFF, snap, 2)); });
    ExpectNear(again.At(100, 100), {0x20, 0x40, 0xC0}, "left half");
    ExpectNear(again.At(500, 100), {128, 128, 128}, "top right");
    ExpectNear(again.At(500, 400), {0, 0, 0}, "bottom right");
    hge->Texture_Free(snap);
}

TEST_F(GlBackend, ScreenReadIsTheGamePictureWhateverTheWindowSize) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // A shape far from 4:3, so the picture cannot fill the window. The screenshot must still come
    // out at 640 x 480, with the corner quad in its corner.
    SDL_SetWindowSize(window, 1000, 300);
    const Picture picture = RenderOnce(0xFF000000, [] { Draw(Quad(600, 440, 640, 480, 0xFFFFFF00, 0, 2)); });
    // The window is shared by the suite, so its size is restored before the checks.
    SDL_SetWindowSize(window, 640, 480);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    ExpectNear(picture.At(639, 479), {255, 255, 0}, "bottom-right corner");
}

TEST(Letterbox, ScalesToFitAndCentres) {
    struct Case {
        int windowWidth, windowHeight;
        Letterbox expected;
    };
    // The smaller of the two ratios sets the scale. For 1920 x 1080 these are 3 and 2.25: the
    // picture becomes 1440 x 1080, and the 480 columns left over are split into 240 on each side.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},  {1920, 1080, {240, 0, 1440, 1080}},
        {1000, 300, {300, 0, 400, 300}}, {640, 1000, {0, 260, 640, 480}}, {1366, 768, {171, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        const Letterbox box = ComputeLetterbox(c.windowWidth, c.windowHeight, 640, 480);
        EXPECT_EQ(box.x, c.expected.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.y, c.expected.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.width, c.expected.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.height, c.expected.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, IntegerScaleTakesTheLargestWholeMultipleCentred) {
    struct Case {
        int windowWidth, windowHeight;
        Letterbox expected;
    };
    // The scale is rounded down to a whole number. 1279 x 959 is just short of double, so the
    // picture stays at 640 x 480, and the odd remainders of 639 and 479 are halved downwards to
    // 319 and 239. At 500 x 400 the whole multiple would be zero, so the box is fitted as by
    // ComputeLetterbox.
    const Case cases[] = {
        {1920, 1080, {320, 60, 1280, 960}},   {640, 480, {0, 0, 640, 480}},
        {1279, 959, {319, 239, 640, 480}},    {2560, 1440, {320, 0, 1920, 1440}},
        {3840, 2160, {640, 120, 2560, 1920}}, {500, 400, {0, 12, 500, 375}},  // smaller than the picture: fitted
    };
    for (const Case& c : cases) {
        const Letterbox box = ComputeIntegerBox(c.windowWidth, c.windowHeight, 640, 480);
        EXPECT_EQ(box.x, c.expected.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.y, c.expected.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.width, c.expected.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.height, c.expected.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

// Key events reach Input_GetKeyState; losing the focus releases them and
// takes the game window out of the foreground.
bool keyXHeld = false, shiftHeld = false;

TEST_F(GlBackend, KeyboardAndFocusEvents) {
    // Queues an event and does nothing more; it takes effect when the next RenderOnce runs the
    // loop.
    auto pushKey = [](SDL_Keycode sym, SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    };
    auto pushFocus = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    };
    // Passed to RenderOnce as the scene, so the keys are read inside the frame, after the queued
    // events were handled. The results go to namespace variables to be checked once the loop has
    // ended.
    auto probe = [] {
        keyXHeld = hge->Input_GetKeyState('X');
        // The right shift key pushed below must show up under the general shift code.
        shiftHeld = hge->Input_GetKeyState(16);
    };

    pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushKey(SDLK_x, SDL_SCANCODE_X, true);
    pushKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
    RenderOnce(0xFF000000, probe);
    EXPECT_TRUE(keyXHeld);
    EXPECT_TRUE(shiftHeld);
    EXPECT_EQ(GetForegroundWindow(), hge->System_GetState(HGE_HWND));
    EXPECT_NE(GetForegroundWindow(), HWND(0));

    pushKey(SDLK_x, SDL_SCANCODE_X, false);
    RenderOnce(0xFF000000, probe);
    // Shift got no key-up event, so it stays held across frames while X is released.
    EXPECT_FALSE(keyXHeld);
    EXPECT_TRUE(shiftHeld);

    // Again there is no key-up for shift: losing the focus has to release it, since the real
    // key-up would go to another window.
    pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    RenderOnce(0xFF000000, probe);
    EXPECT_FALSE(shiftHeld);
    EXPECT_EQ(GetForegroundWindow(), HWND(0));

    // Injected keys count whatever the real keyboard says.
    Engine_SetKey('X', true);
    RenderOnce(0xFF000000, probe);
    // Leaves no injected key held for later tests. The frame has already stored its reading, so
    // the check below is unaffected.
    Engine_ReleaseAllKeys();
    EXPECT_TRUE(keyXHeld);

    // Gives the focus back, both to test the return to the foreground and to leave the shared
    // window focused.
    pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    RenderOnce(0xFF000000, probe);
    EXPECT_EQ(GetForegroundWindow(), hge->System_GetState(HGE_HWND));
}

bool enterHeld = false;

TEST_F(GlBackend, AltEnterTogglesFullscreenAndIsNotAKeyPress) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    auto pushAltEnter = [] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        // The Alt modifier travels inside the Enter event; no separate Alt key press is sent.
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
    };
    auto probe = [] { enterHeld = hge->Input_GetKeyState(13); };
    pushAltEnter();
    RenderOnce(0xFF000000, probe);
    EXPECT_FALSE(enterHeld);
    // SDL_WINDOW_FULLSCREEN_DESKTOP is a mask of more than one bit, so a non-zero result means
    // fullscreen of either kind.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // The second toggle leaves fullscreen, which also hands the shared window back as it was. The
    // quad drawn in this frame shows that rendering survives both changes.
    pushAltEnter();
    const Picture picture = RenderOnce(0xFF000000, [&] {
        probe();
        Draw(Quad(0, 0, 10, 10, 0xFFFFFFFF, 0, 2));
    });
    EXPECT_FALSE(enterHeld);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ExpectNear(picture.At(5, 5), {255, 255, 255}, "drawn after the toggles");
}

TEST_F(GlBackend, ClosingTheWindowEndsTheLoop) {
    int framesRun = 0;
    // The limit of 100 is a way out: if the quit event were ignored, the loop would still end and
    // the count below would fail instead of the test hanging.
    Engine_SetFrameHook([&](int) {
        ++framesRun;
        return framesRun < 100;
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(hge->System_Start());
    // The hook refers to framesRun by reference, so it is removed before that local goes away.
    Engine_SetFrameHook(nullptr);
    // The quit was queued before the loop started, so the loop must end before it asks the hook
    // for even one frame.
    EXPECT_EQ(framesRun, 0);
}

}  // namespace
