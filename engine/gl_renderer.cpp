// Quad batcher, offscreen frame and presentation over OpenGL 3.3 core.
#include "engine/gl_renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

const GlRenderer* liveRenderer = nullptr;
FillFloor fillFloor = FillFloor::Off;
bool skipDrawing = false;

// WebGL 2 takes the same shaders in GLSL ES 3.00, and has no BGRA vertex
// format: the colour bytes go up as they lie and the shader swaps them.
#ifdef __EMSCRIPTEN__
#define KL_GLSL_VERSION "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
#define KL_VERTEX_COLOR "aColor.bgra"
constexpr GLint kColorComponents = 4;
inline void ClearDepthToFar() { glClearDepthf(1.0f); }
#else
#define KL_GLSL_VERSION "#version 330 core\n"
#define KL_VERTEX_COLOR "aColor"
constexpr GLint kColorComponents = GL_BGRA;
inline void ClearDepthToFar() { glClearDepth(1.0); }
#endif

const char* const kVertexShader = KL_GLSL_VERSION R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in int aMode;
layout(location = 4) in float aDepth;
uniform vec2 uScreen;
out vec4 vColor;
flat out vec4 vFlatColor;
out vec2 vUv;
flat out int vMode;
void main() {
    vColor = )" KL_VERTEX_COLOR R"(;
    vFlatColor = )" KL_VERTEX_COLOR R"(;
    vUv = aUv;
    vMode = aMode;
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, aDepth, 1.0);
}
)";

// One fragment shader per blend mode, so no fragment tests a mode that is
// the same for the whole draw. Every mode draws with one premultiplied
// blend function; additive alpha writes alpha 0 so the destination stays
// whole. Untextured quads take their vertex colours as they are; colour
// add puts the vertex colour on top of the texel (alpha still multiplies)
// and saturates before premultiplying, as the fixed-point target clamps.
// Each comes twice: with the colour interpolated across the quad, and taken
// flat from one corner, for draws whose quads are one colour at all four
// corners (most are): the same colour without interpolating it per pixel.
enum Shading { SHADE_UNTEXTURED, SHADE_MULTIPLY, SHADE_ADD };
constexpr int kFloorProgram = 6;
constexpr int kMixedProgram = 7;  // texture and blend mode per vertex
constexpr int kFlatColor = 8;     // added to a program: its flat-colour twin
enum ModeFlags { MODE_COLOR_ADD = 1, MODE_ALPHA_ADD = 2, MODE_SECOND_TEXTURE = 4, MODE_UNTEXTURED = 8 };

int ProgramIndex(int shading, bool alphaAdd) { return shading * 2 + (alphaAdd ? 1 : 0); }

// The mixed shader's texel. Where every fragment shaded together comes from
// one primitive, the flat mode is the same across them and may pick the
// sampler by index: one read per fragment. Elsewhere it reads both textures
// and keeps one.
const char* const kIndexedTexel = "texture(uTextures[(vMode >> 2) & 1], vUv)";
const char* const kEitherTexel = "((vMode & 4) != 0 ? texture(uTextures[1], vUv) : texture(uTextures[0], vUv))";

std::string FragmentShader(int variant, bool indexedTexel) {
    const int program = variant % kFlatColor;
    std::string source = KL_GLSL_VERSION;
    if (program == kMixedProgram && indexedTexel) source += "#extension GL_ARB_gpu_shader5 : require\n";
    source += R"(in vec4 vColor;
flat in vec4 vFlatColor;
in vec2 vUv;
flat in int vMode;
uniform sampler2D uTextures[2];
out vec4 oColor;
void main() {
)";
    if (program == kFloorProgram) return source + "    oColor = texture(uTextures[0], vUv);\n}\n";
    source += variant >= kFlatColor ? "    vec4 tint = vFlatColor;\n" : "    vec4 tint = vColor;\n";
    if (program == kMixedProgram)
        return source + "    vec4 color = tint;\n    if ((vMode & 8) == 0) {\n        vec4 texel = " +
               (indexedTexel ? kIndexedTexel : kEitherTexel) + R"(;
        color = (vMode & 1) != 0 ? vec4(min(texel.rgb + tint.rgb, 1.0), texel.a * tint.a) : texel * tint;
    }
    oColor = vec4(color.rgb * color.a, (vMode & 2) != 0 ? 0.0 : color.a);
}
)";
    const int shading = program / 2;
    const bool alphaAdd = program % 2 != 0;
    if (shading == SHADE_UNTEXTURED)
        source += "    vec4 color = tint;\n";
    else if (shading == SHADE_MULTIPLY)
        source += "    vec4 color = texture(uTextures[0], vUv) * tint;\n";
    else
        source +=
            "    vec4 texel = texture(uTextures[0], vUv);\n"
            "    vec4 color = vec4(min(texel.rgb + tint.rgb, 1.0), texel.a * tint.a);\n";
    source += alphaAdd ? "    oColor = vec4(color.rgb * color.a, 0.0);\n}\n"
                       : "    oColor = vec4(color.rgb * color.a, color.a);\n}\n";
    return source;
}

// llvmpipe shades the fragments of one primitive at a time.
bool ShadesOnePrimitiveAtATime() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, "llvmpipe") != nullptr;
}

// Within this of a whole number counts as whole: far below what an 8-bit
// filter weight can show.
constexpr float kWholeTolerance = 1.0f / 1024.0f;
bool Whole(float value) { return std::fabs(value - std::nearbyint(value)) < kWholeTolerance; }

GLuint CompileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool MakeTarget(int width, int height, GLuint& fbo, GLuint& color, GLuint* depth = nullptr) {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (depth) {
        glGenRenderbuffers(1, depth);
        glBindRenderbuffer(GL_RENDERBUFFER, *depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ClearDepthToFar();
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    return ok;
}

}  // namespace

GlFrameStats GlRenderer_LastFrameStats() { return liveRenderer ? liveRenderer->LastFrameStats() : GlFrameStats{}; }

void GlRenderer_SetFillFloor(FillFloor floor) { fillFloor = floor; }

void GlRenderer_SetSkipDrawing(bool skip) { skipDrawing = skip; }

Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    // Compare the aspect ratios in integers so exact fits stay exact.
    int64_t wide = static_cast<int64_t>(windowWidth) * pictureHeight,
            tall = static_cast<int64_t>(windowHeight) * pictureWidth;
    int width, height;
    if (wide >= tall) {  // bars left and right
        height = windowHeight;
        width =
            static_cast<int>((static_cast<int64_t>(windowHeight) * pictureWidth + pictureHeight / 2) / pictureHeight);
    } else {
        width = windowWidth;
        height =
            static_cast<int>((static_cast<int64_t>(windowWidth) * pictureHeight + pictureWidth / 2) / pictureWidth);
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

Letterbox ComputeIntegerBox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    const int k = std::min(windowWidth / pictureWidth, windowHeight / pictureHeight);
    if (k < 1) return ComputeLetterbox(windowWidth, windowHeight, pictureWidth, pictureHeight);
    return {(windowWidth - k * pictureWidth) / 2, (windowHeight - k * pictureHeight) / 2, k * pictureWidth,
            k * pictureHeight};
}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(int width, int height, const char** error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        Shutdown();
        return false;
    };
    width_ = width;
    height_ = height;

    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    if (!vs) return fail("shader compilation failed");
    const bool indexedTexel = ShadesOnePrimitiveAtATime();
    for (int p = 0; p < kPrograms; ++p) {
        GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FragmentShader(p, indexedTexel).c_str());
        // Without indexing by a flat input the mixed shader reads both.
        if (!fs && indexedTexel) fs = CompileShader(GL_FRAGMENT_SHADER, FragmentShader(p, false).c_str());
        if (!fs) {
            glDeleteShader(vs);
            return fail("shader compilation failed");
        }
        programs_[p] = glCreateProgram();
        glAttachShader(programs_[p], vs);
        glAttachShader(programs_[p], fs);
        glLinkProgram(programs_[p]);
        glDeleteShader(fs);
        GLint linked = GL_FALSE;
        glGetProgramiv(programs_[p], GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteShader(vs);
            return fail("shader link failed");
        }
        glUseProgram(programs_[p]);
        glUniform2f(glGetUniformLocation(programs_[p], "uScreen"), static_cast<float>(width),
                    static_cast<float>(height));
        for (GLint unit = 0; unit < 2; ++unit) {
            const std::string name = "uTextures[" + std::to_string(unit) + "]";
            const GLint sampler = glGetUniformLocation(programs_[p], name.c_str());
            if (sampler >= 0) glUniform1i(sampler, unit);
        }
    }
    glDeleteShader(vs);

    // Textures repeat, because scrolling backdrops read source rectangles
    // past a picture's edge and expect it to wrap around. Sprites are drawn
    // rotated and scaled: linear filtering keeps them smooth. A quad laid
    // texel for pixel on whole pixels samples texel centres, where linear
    // gives the texel itself; nearest gives it for much less work.
    // A backdrop seen at a slant shrinks its picture many times over: read
    // from the level nearest its size, each pixel fetches four neighbouring
    // texels instead of four scattered ones, and the far rows alias less.
    // Nearest level, not a blend of two: where a quad shrinks its texture
    // less than the level's step, it reads the full picture as before.
    glGenSamplers(1, &linearSampler_);
    glGenSamplers(1, &nearestSampler_);
    glGenSamplers(1, &mipSampler_);
    for (GLuint sampler : {linearSampler_, nearestSampler_, mipSampler_}) {
        const GLint filter = sampler == nearestSampler_ ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, sampler == mipSampler_ ? GL_LINEAR_MIPMAP_NEAREST : filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    // The colour word is little-endian 0xAARRGGBB, i.e. bytes B, G, R, A.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4 * kMaxQuads, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, kColorComponents, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, col)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, tx)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 1, GL_INT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, depth)));
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t corner[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[static_cast<size_t>(q) * 6 + i] = static_cast<uint16_t>(base + corner[i]);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    if (!MakeTarget(width, height, sceneFbo_, sceneColor_, &sceneDepth_) ||
        !MakeTarget(width, height, finishedFbo_, finishedColor_))
        return fail("offscreen framebuffer incomplete");

    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    vertices_.reserve(static_cast<size_t>(kMaxQuads) * 4);
    batches_.reserve(4096);
    if (glGetError() != GL_NO_ERROR) return fail("OpenGL error during set-up");
    ready_ = true;
    WarmUpShaders();
    if (glGetError() != GL_NO_ERROR) return fail("OpenGL error during set-up");
    liveRenderer = this;
    return true;
}

// llvmpipe builds machine code for each combination of shader, sampler,
// texture shape and blending the first time a draw uses it, tens of
// milliseconds each: draw every combination the game can make once now, so
// no frame in play pays for it.
void GlRenderer::WarmUpShaders() {
    const uint8_t white[3 * 3 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // Power-of-two sides or not, each way: repeating differs between them.
    constexpr int kShapes = 5;
    const float widths[kShapes] = {1, 2, 3, 2, 3}, heights[kShapes] = {1, 2, 3, 3, 2};
    unsigned textures[kShapes] = {};
    for (int t = 1; t < kShapes; ++t)
        textures[t] = CreateTexture(static_cast<int>(widths[t]), static_cast<int>(heights[t]), white);
    BeginFrame();
    // Once with every quad one colour, once with a corner apart.
    for (uint32_t corner : {0u, 1u}) {
        for (int t = 0; t < kShapes; ++t)
            for (int blend = 0; blend < 4; ++blend)
                for (uint32_t alpha : {0xFFu, 0x80u})
                    // Small (mixed modes), big texel for pixel, big and
                    // scaled up, big and small shrunk at a slant.
                    for (int kind = 0; kind < 5; ++kind) {
                        const float sizes[5] = {1, 64, 64, 64, 1}, texelSpans[5] = {1, 64, 32, 256, 4};
                        const float size = sizes[kind], texels = texelSpans[kind];
                        const float u = texels / widths[t], v = texels / heights[t];
                        hgeQuad quad{};
                        const float xs[4] = {0, size, size, 0}, ys[4] = {0, 0, size, size};
                        const float us[4] = {0, u, u, 0}, vs[4] = {0, 0, v, v};
                        for (int i = 0; i < 4; ++i)
                            quad.v[i] = hgeVertex{xs[i], ys[i], 0.5f, alpha << 24 | 0xFFFFFF, us[i], vs[i]};
                        quad.v[0].col ^= corner;
                        if (kind >= 3) quad.v[2].x += size;
                        quad.blend = blend;
                        AddQuad(quad, textures[t]);
                    }
        // Small quads on two textures (or one and none) share the mixed
        // shader, texel for pixel or shrunk at a slant.
        for (float texels : {1.0f, 4.0f})
            for (int a = 1; a < kShapes; ++a)
                for (int b = 0; b < kShapes; ++b) {
                    const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
                    hgeQuad quads[2] = {};
                    for (int q = 0; q < 2; ++q) {
                        const int t = q == 0 ? a : b;
                        for (int i = 0; i < 4; ++i)
                            quads[q].v[i] = hgeVertex{xs[i],
                                                      ys[i],
                                                      0.5f,
                                                      0x80FFFFFF,
                                                      xs[i] * texels / widths[t],
                                                      ys[i] * texels / heights[t]};
                        quads[q].v[0].col ^= corner;
                        if (texels > 1.0f) quads[q].v[2].x += 1.0f;
                        quads[q].blend = BLEND_COLORMUL_ALPHABLEND;
                        AddQuad(quads[q], textures[t]);
                    }
                    hgeQuad cut = quads[0];
                    for (hgeVertex& v : cut.v) v.x *= 64, v.y *= 64;
                    AddQuad(cut, 0);  // big: ends the run
                }
        Flush();
    }
    glFinish();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    inFrame_ = false;
    for (unsigned texture : textures)
        if (texture) FreeTexture(texture);
}

void GlRenderer::Shutdown() {
    if (liveRenderer == this) liveRenderer = nullptr;
    for (unsigned& program : programs_) {
        if (program) glDeleteProgram(program);
        program = 0;
    }
    if (linearSampler_) glDeleteSamplers(1, &linearSampler_);
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
    if (mipSampler_) glDeleteSamplers(1, &mipSampler_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (finishedFbo_) glDeleteFramebuffers(1, &finishedFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    if (finishedColor_) glDeleteTextures(1, &finishedColor_);
    linearSampler_ = nearestSampler_ = mipSampler_ = 0;
    vao_ = vbo_ = ibo_ = sceneFbo_ = sceneColor_ = sceneDepth_ = finishedFbo_ = finishedColor_ = 0;
    ready_ = inFrame_ = hasFrame_ = false;
    vertices_.clear();
    batches_.clear();
    textures_.clear();
}

void GlRenderer::BeginFrame() {
    if (!ready_) return;
    stats_ = GlFrameStats{};
    vertices_.clear();
    batches_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
    glBindVertexArray(vao_);
    // Presentation and texture uploads touch state; start each frame afresh.
    for (int u = 0; u < 2; ++u) boundTextures_[u] = boundSamplers_[u] = ~0u;
    boundProgram_ = ~0u;
    blendSet_ = false;
    blending_ = -1;
    depthTesting_ = -1;
    inFrame_ = true;
    ClearDepth();
}

// Each quad of a frame lies nearer than every quad before it, so a run of
// opaque quads drawn last to first with the depth test shades each pixel once
// and leaves the picture it would have in order.
void GlRenderer::ClearDepth() {
    glDepthMask(GL_TRUE);
    depthTesting_ = -1;
    ClearDepthToFar();
    glClear(GL_DEPTH_BUFFER_BIT);
    frameQuads_ = 0;
}

void GlRenderer::Clear(uint32_t argb) {
    if (!inFrame_) return;
    Flush();
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ClearDepth();
}

// Unrotated, unscaled and on whole pixels: every pixel centre falls on a
// texel centre (mirrored or not).
bool GlRenderer::DrawnOneToOne(const hgeQuad& quad, unsigned glTexture) const {
    if (glTexture >= textures_.size()) return false;
    const TextureInfo size = textures_[glTexture];
    const hgeVertex* v = quad.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[3].x || v[1].x != v[2].x) return false;
    if (v[0].ty != v[1].ty || v[2].ty != v[3].ty || v[0].tx != v[3].tx || v[1].tx != v[2].tx) return false;
    const float u0 = v[0].tx * static_cast<float>(size.width), u1 = v[1].tx * static_cast<float>(size.width);
    const float t0 = v[0].ty * static_cast<float>(size.height), t1 = v[3].ty * static_cast<float>(size.height);
    const float spanX = std::fabs(v[1].x - v[0].x), spanY = std::fabs(v[3].y - v[0].y);
    return Whole(v[0].x) && Whole(v[1].x) && Whole(v[0].y) && Whole(v[3].y) && Whole(u0) && Whole(t0) &&
           std::fabs(spanX - std::fabs(u1 - u0)) < kWholeTolerance &&
           std::fabs(spanY - std::fabs(t1 - t0)) < kWholeTolerance;
}

// Some edge lays enough texels per pixel that the level chosen for it is
// not the full picture. Exact for affine quads, close for trapezoids.
bool GlRenderer::Shrunk(const hgeQuad& quad, unsigned glTexture) const {
    if (glTexture == 0 || glTexture >= textures_.size()) return false;
    const float w = static_cast<float>(textures_[glTexture].width), h = static_cast<float>(textures_[glTexture].height);
    for (int i = 0; i < 4; ++i) {
        const hgeVertex& a = quad.v[i];
        const hgeVertex& b = quad.v[(i + 1) & 3];
        const float px = b.x - a.x, py = b.y - a.y;
        const float tx = (b.tx - a.tx) * w, ty = (b.ty - a.ty) * h;
        if (tx * tx + ty * ty > kMinifySquared * (px * px + py * py)) return true;
    }
    return false;
}

void GlRenderer::AddQuad(const hgeQuad& quad, unsigned glTexture) {
    if (!inFrame_) return;
    ++stats_.quads;
    // With alpha 0 at every corner no blend mode changes a pixel.
    if (skipDrawing || ((quad.v[0].col | quad.v[1].col | quad.v[2].col | quad.v[3].col) >> 24) == 0) return;
    if (static_cast<int>(vertices_.size()) >= kMaxQuads * 4) Flush();
    const int blend = quad.blend & 3;
    const bool alphaAdd = blend == BLEND_COLORMUL_ALPHAADD || blend == BLEND_COLORADD_ALPHAADD;
    const bool colorAdd = blend == BLEND_COLORADD_ALPHAADD || blend == BLEND_COLORADD_ALPHABLEND;
    const int shading = glTexture == 0 ? SHADE_UNTEXTURED : colorAdd ? SHADE_ADD : SHADE_MULTIPLY;
    const uint8_t program = static_cast<uint8_t>(ProgramIndex(shading, alphaAdd));
    // The bounding box's area: enough to tell big quads from small ones.
    float x0 = quad.v[0].x, x1 = x0, y0 = quad.v[0].y, y1 = y0;
    for (const hgeVertex& v : quad.v) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    const float area = (x1 - x0) * (y1 - y0);
    const bool big = area >= kBigQuadArea;
    const bool nearest = big && glTexture != 0 && DrawnOneToOne(quad, glTexture);
    // Only what is drawn in perspective (a backdrop seen at a slant, no
    // parallelogram) reads the smaller levels: sprites and lettering drawn
    // shrunk keep their crisp look.
    const bool shrunk = !nearest && Shrunk(quad, glTexture);
    const float skewX = quad.v[0].x + quad.v[2].x - quad.v[1].x - quad.v[3].x;
    const float skewY = quad.v[0].y + quad.v[2].y - quad.v[1].y - quad.v[3].y;
    const bool minified = shrunk && std::fabs(skewX) + std::fabs(skewY) > kSkew;
    const int quadIndex = static_cast<int>(vertices_.size() / 4);
    int32_t mode = (colorAdd ? MODE_COLOR_ADD : 0) | (alphaAdd ? MODE_ALPHA_ADD : 0);
    if (glTexture == 0) mode |= MODE_UNTEXTURED;
    Batch* last = batches_.empty() ? nullptr : &batches_.back();
    // Alpha 1 everywhere: blending would give the source colour itself, so
    // the quad may go unblended and take its turn in a depth-tested run; and
    // llvmpipe drops whatever an unblended quad covers whole tiles of. A run
    // starts at a quad of some size and takes any after it on the same
    // texture, so runs of small sprites keep sharing their draws.
    bool opaqueColour = !alphaAdd;
    for (const hgeVertex& v : quad.v) opaqueColour = opaqueColour && (v.col >> 24) == 0xFF;
    bool opaque = opaqueColour;
    const bool joinsRun = last && last->opaque && last->texture == glTexture && last->program == program;
    opaque = opaque && (area >= kOpaqueRunArea || joinsRun) && RegionOpaque(quad, glTexture);
    // A quad not shrunk reads the full picture with either filter, so it
    // may join a run that reads smaller levels, and such a run may take it.
    const bool levelsAgree =
        last && (last->minified == minified || (last->minified && !shrunk) || (minified && last->unshrunk));
    if (last && last->texture == glTexture && last->program == program && last->nearest == nearest &&
        last->opaque == opaque && levelsAgree) {
        last->small = last->small && !big;
    } else if (last && last->small && !big && !last->nearest && !last->opaque && !opaque && levelsAgree) {
        // Small quads after small quads: one draw on up to two textures.
        if (glTexture != 0 && last->texture == 0) {
            last->texture = glTexture;
        } else if (glTexture != 0 && last->texture != glTexture) {
            if (last->texture2 == 0) last->texture2 = glTexture;
            if (last->texture2 == glTexture)
                mode |= MODE_SECOND_TEXTURE;
            else
                last = nullptr;
        }
        if (last && last->program != kMixedProgram) {
            last->program = kMixedProgram;
            ++stats_.mixedDraws;
        }
    } else {
        last = nullptr;
    }
    const uint32_t color = quad.v[0].col;
    const bool flatColor = quad.v[1].col == color && quad.v[2].col == color && quad.v[3].col == color;
    if (last) {
        last->flatColor = last->flatColor && flatColor;
        last->minified = last->minified || minified;
        last->unshrunk = last->unshrunk && !shrunk;
    } else {
        batches_.push_back(
            Batch{quadIndex, 0, glTexture, 0, program, nearest, opaque, !big, flatColor, minified, !shrunk});
    }
    if (nearest && opaqueColour) NoteOccluder(quad, glTexture, quadIndex);
    ++frameQuads_;
    const float depth = std::max(-1.0f, 1.0f - static_cast<float>(frameQuads_) * kDepthStep);
    for (const hgeVertex& v : quad.v) vertices_.push_back(Vertex{v.x, v.y, v.col, v.tx, v.ty, mode, depth});
    ++batches_.back().quadCount;
}

void GlRenderer::Flush() {
    if (vertices_.empty()) return;
    for (const Batch& batch : batches_) {
        if (!batch.opaque) continue;
        Vertex* first = &vertices_[static_cast<size_t>(batch.firstQuad) * 4];
        for (int a = 0, b = batch.quadCount - 1; a < b; ++a, --b)
            std::swap_ranges(first + a * 4, first + a * 4 + 4, first + b * 4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the old storage so the driver never waits on the last draw.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4 * kMaxQuads, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    ++stats_.flushes;
    if (!blendSet_) {
        // Premultiplied colour for every mode; destination alpha is kept
        // as it is, only colour matters on screen.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        blendSet_ = true;
        ++stats_.stateChanges;
    }
    // Each draw is cut to what the occluders after it leave showing.
    scissors_.assign(batches_.size(), Occluder{0, 0, 0, width_, height_});
    Occluder visible{0, 0, 0, width_, height_};
    size_t next = occluders_.size();
    for (size_t b = batches_.size(); b-- > 0;) {
        const int end = batches_[b].firstQuad + batches_[b].quadCount;
        for (; next > 0 && occluders_[next - 1].quadIndex >= end; --next) {
            const Occluder& o = occluders_[next - 1];
            visible.left = std::max(visible.left, o.left), visible.top = std::max(visible.top, o.top);
            visible.right = std::min(visible.right, o.right), visible.bottom = std::min(visible.bottom, o.bottom);
        }
        scissors_[b] = visible;
    }
    // Consecutive opaque draws go last to first, each one's quads reversed
    // (done before the upload): the nearest is shaded first.
    for (size_t i = 0; i < batches_.size();) {
        size_t end = i + 1;
        if (batches_[i].opaque)
            while (end < batches_.size() && batches_[end].opaque) ++end;
        if (batches_[i].opaque)
            for (size_t j = end; j-- > i;) Draw(batches_[j], scissors_[j]);
        else
            Draw(batches_[i], scissors_[i]);
        i = end;
    }
    glDisable(GL_SCISSOR_TEST);
    scissoring_ = false;
    vertices_.clear();
    batches_.clear();
    occluders_.clear();
}

void GlRenderer::Draw(const Batch& batch, const Occluder& visible) {
    if (visible.right <= visible.left || visible.bottom <= visible.top) {
        ++stats_.hiddenDraws;
        return;
    }
    const bool cut = visible.left > 0 || visible.top > 0 || visible.right < width_ || visible.bottom < height_;
    stats_.cutDraws += cut;
    stats_.depthDraws += batch.opaque;
    if (cut) {
        // GL counts rows from the bottom.
        glScissor(visible.left, height_ - visible.bottom, visible.right - visible.left, visible.bottom - visible.top);
        ++stats_.stateChanges;
    }
    if (cut != scissoring_) {
        if (cut)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        scissoring_ = cut;
    }
    if (static_cast<int>(batch.opaque) != depthTesting_) {
        if (batch.opaque)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        depthTesting_ = batch.opaque;
        ++stats_.stateChanges;
    }
    // The fill floor blends every quad, as the game asks.
    const bool blend = !batch.opaque || fillFloor != FillFloor::Off;
    if (static_cast<int>(blend) != blending_) {
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blending_ = blend;
        ++stats_.stateChanges;
    }
    const bool floor = fillFloor != FillFloor::Off && batch.texture != 0;
    const unsigned program = programs_[floor ? kFloorProgram : batch.program + (batch.flatColor ? kFlatColor : 0)];
    if (program != boundProgram_) {
        glUseProgram(program);
        boundProgram_ = program;
        ++stats_.stateChanges;
    }
    const unsigned textures[2] = {batch.texture, batch.texture2};
    for (int u = 0; u < 2; ++u) {
        if (textures[u] == 0) continue;
        const bool nearest = batch.nearest || (floor && fillFloor == FillFloor::Nearest);
        const bool minified = batch.minified && !nearest;
        const bool needsLevels = minified && textures[u] < textures_.size() && !textures_[textures[u]].mipmapped;
        if (textures[u] != boundTextures_[u] || needsLevels) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, textures[u]);
            boundTextures_[u] = textures[u];
            ++stats_.stateChanges;
        }
        // Made once, when the texture is first drawn shrunk: most never are.
        if (needsLevels) {
            glGenerateMipmap(GL_TEXTURE_2D);
            textures_[textures[u]].mipmapped = true;
        }
        const unsigned sampler = nearest ? nearestSampler_ : minified ? mipSampler_ : linearSampler_;
        if (sampler != boundSamplers_[u]) {
            glBindSampler(static_cast<GLuint>(u), sampler);
            boundSamplers_[u] = sampler;
            ++stats_.stateChanges;
        }
    }
    glDrawElements(GL_TRIANGLES, batch.quadCount * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<size_t>(batch.firstQuad) * 6 * sizeof(uint16_t)));
    ++stats_.drawCalls;
}

void GlRenderer::EndFrame() {
    if (!inFrame_) return;
    Flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finishedFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    inFrame_ = false;
    hasFrame_ = true;
    lastStats_ = stats_;
}

void GlRenderer::Finish() {
    if (ready_) glFinish();
}

void GlRenderer::Present(int drawableWidth, int drawableHeight, int scaleMode) {
    if (!ready_ || inFrame_) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Letterbox box = scaleMode == HGE_SCALE_INTEGER
                              ? ComputeIntegerBox(drawableWidth, drawableHeight, width_, height_)
                              : ComputeLetterbox(drawableWidth, drawableHeight, width_, height_);
    if (hasFrame_ && box.width > 0) {
        // Nearest keeps the pixels crisp at any size, unless the player asked
        // for a smooth fit. GL rows run bottom-up in both framebuffers, so no
        // flip is needed.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo_);
        const int y0 = drawableHeight - box.y - box.height;
        glBlitFramebuffer(0, 0, width_, height_, box.x, y0, box.x + box.width, y0 + box.height, GL_COLOR_BUFFER_BIT,
                          scaleMode == HGE_SCALE_FIT_SMOOTH ? GL_LINEAR : GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
}

bool GlRenderer::ReadFinishedFrame(std::vector<uint8_t>& rgba) const {
    if (!ready_ || !hasFrame_) return false;
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> flipped(row * height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    rgba.resize(row * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &flipped[static_cast<size_t>(height_ - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

unsigned GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (!ready_ || width <= 0 || height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTextures_[0] = texture;
    // Filtering and wrapping come from the sampler bound with it; smaller
    // levels are made when it is first drawn shrunk.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (texture >= textures_.size()) textures_.resize(texture + 1);
    TextureInfo& info = textures_[texture];
    info = TextureInfo{width, height, rgba != nullptr, false, 0, 0, {}};
    if (rgba) {
        // Which blocks hold a texel short of alpha 255, summed from the top left.
        info.blocksWide = (width + kOpacityBlock - 1) / kOpacityBlock;
        info.blocksHigh = (height + kOpacityBlock - 1) / kOpacityBlock;
        std::vector<uint8_t> seeThrough(static_cast<size_t>(info.blocksWide) * info.blocksHigh, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] != 255)
                    seeThrough[static_cast<size_t>(y / kOpacityBlock) * info.blocksWide + x / kOpacityBlock] = 1;
        info.seeThroughSums.assign(static_cast<size_t>(info.blocksWide + 1) * (info.blocksHigh + 1), 0);
        const int stride = info.blocksWide + 1;
        for (int by = 0; by < info.blocksHigh; ++by)
            for (int bx = 0; bx < info.blocksWide; ++bx)
                info.seeThroughSums[static_cast<size_t>(by + 1) * stride + bx + 1] =
                    seeThrough[static_cast<size_t>(by) * info.blocksWide + bx] +
                    info.seeThroughSums[static_cast<size_t>(by) * stride + bx + 1] +
                    info.seeThroughSums[static_cast<size_t>(by + 1) * stride + bx] -
                    info.seeThroughSums[static_cast<size_t>(by) * stride + bx];
        info.opaque = info.seeThroughSums.back() == 0;
        if (info.opaque) info.seeThroughSums.clear();
    }
    return texture;
}

void GlRenderer::FreeTexture(unsigned glTexture) {
    if (!ready_ || glTexture == 0) return;
    // Quads still waiting may use it.
    Flush();
    // Deleting unbinds it, and its name may come back for a new texture.
    for (unsigned& bound : boundTextures_)
        if (bound == glTexture) bound = 0;
    if (glTexture < textures_.size()) textures_[glTexture] = TextureInfo{};
    glDeleteTextures(1, &glTexture);
}
