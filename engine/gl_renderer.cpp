// Quad batcher, offscreen frame and presentation over OpenGL 3.3 core.
#include "engine/gl_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

const GlRenderer* liveRenderer = nullptr;

// Per-vertex blend flags. Every mode draws with one premultiplied blend
// function; additive alpha writes alpha 0 so the destination stays whole.
enum VertexFlags { FLAG_COLOR_ADD = 1, FLAG_ALPHA_ADD = 2 };

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in ivec2 aMode;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
flat out ivec2 vMode;
void main() {
    vColor = aColor;
    vUv = aUv;
    vMode = aMode;
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
}
)";

// Sampler arrays only take constant indices in GLSL 3.30, hence the chain
// of cases, one per unit in use. Software rasterisers run every case for
// every fragment, which is why a draw call gets only a few units.
// Untextured quads take their vertex colours as they are; colour add puts
// the vertex colour on top of the texel (alpha still multiplies) and
// saturates before premultiplying, as the fixed-point target clamps.
std::string FragmentShader(int units) {
    std::string source = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
flat in ivec2 vMode;
uniform sampler2D uTextures[)" + std::to_string(units) + R"(];
out vec4 oColor;
vec4 Texel(int unit) {
)";
    for (int u = 0; u + 1 < units; ++u) {
        const std::string n = std::to_string(u);
        source += "    if (unit == " + n + ") return texture(uTextures[" + n + "], vUv);\n";
    }
    source += "    return texture(uTextures[" + std::to_string(units - 1) + "], vUv);\n}\n";
    source += R"(void main() {
    vec4 color = vColor;
    if (vMode.x >= 0) {
        vec4 texel = Texel(vMode.x);
        if ((vMode.y & 1) != 0)
            color = vec4(min(texel.rgb + vColor.rgb, 1.0), texel.a * vColor.a);
        else
            color = texel * vColor;
    }
    oColor = vec4(color.rgb * color.a, (vMode.y & 2) != 0 ? 0.0 : color.a);
}
)";
    return source;
}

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

bool MakeTarget(int width, int height, GLuint& fbo, GLuint& color) {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return ok;
}

}  // namespace

GlFrameStats GlRenderer_LastFrameStats() { return liveRenderer ? liveRenderer->LastFrameStats() : GlFrameStats{}; }

Letterbox ComputeLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    // Compare the aspect ratios in integers so exact fits stay exact.
    int64_t wide = int64_t(windowWidth) * pictureHeight, tall = int64_t(windowHeight) * pictureWidth;
    int width, height;
    if (wide >= tall) {  // bars left and right
        height = windowHeight;
        width = int((int64_t(windowHeight) * pictureWidth + pictureHeight / 2) / pictureHeight);
    } else {
        width = windowWidth;
        height = int((int64_t(windowWidth) * pictureHeight + pictureWidth / 2) / pictureWidth);
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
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

    GLint maxUnits = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &maxUnits);
    unitCount_ = std::min(kMaxTextureUnits, int(maxUnits));
    if (unitCount_ < 1) return fail("no texture units");
    const std::string fragmentShader = FragmentShader(unitCount_);
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentShader.c_str());
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return fail("shader compilation failed");
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) return fail("shader link failed");
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), float(width), float(height));
    GLint samplerUnits[kMaxTextureUnits];
    for (int u = 0; u < unitCount_; ++u) samplerUnits[u] = u;
    glUniform1iv(glGetUniformLocation(program_, "uTextures"), unitCount_, samplerUnits);

    // The colour word is little-endian 0xAARRGGBB, i.e. bytes B, G, R, A.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4 * kMaxQuads, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, col)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, tx)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 2, GL_SHORT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, unit)));
    std::vector<uint16_t> indices(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const uint16_t base = uint16_t(q * 4);
        const uint16_t corner[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[size_t(q) * 6 + i] = uint16_t(base + corner[i]);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    if (!MakeTarget(width, height, sceneFbo_, sceneColor_) || !MakeTarget(width, height, finishedFbo_, finishedColor_))
        return fail("offscreen framebuffer incomplete");

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    vertices_.reserve(size_t(kMaxQuads) * 4);
    batches_.reserve(1024);
    if (glGetError() != GL_NO_ERROR) return fail("OpenGL error during set-up");
    ready_ = true;
    liveRenderer = this;
    return true;
}

void GlRenderer::Shutdown() {
    if (liveRenderer == this) liveRenderer = nullptr;
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (finishedFbo_) glDeleteFramebuffers(1, &finishedFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (finishedColor_) glDeleteTextures(1, &finishedColor_);
    program_ = vao_ = vbo_ = ibo_ = sceneFbo_ = sceneColor_ = finishedFbo_ = finishedColor_ = 0;
    ready_ = inFrame_ = hasFrame_ = false;
    vertices_.clear();
    batches_.clear();
}

void GlRenderer::BeginFrame() {
    if (!ready_) return;
    stats_ = GlFrameStats{};
    vertices_.clear();
    batches_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    // Presentation and texture uploads touch state; start each frame afresh.
    for (int u = 0; u < kMaxTextureUnits; ++u) {
        boundUnits_[u] = ~0u;
        runUnits_[u] = 0;
    }
    runUsed_ = 0;
    nextEvict_ = 0;
    blendSet_ = false;
    inFrame_ = true;
}

void GlRenderer::Clear(uint32_t argb) {
    if (!inFrame_) return;
    Flush();
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                 float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::StartRun(int firstQuad) {
    Batch batch;
    batch.firstQuad = firstQuad;
    batch.quadCount = 0;
    std::copy(runUnits_, runUnits_ + kMaxTextureUnits, batch.units);
    batches_.push_back(batch);
    runUsed_ = 0;
}

// The unit holding the texture in the open run, or a unit the run does not
// need yet (empty ones first), or -1 when all are taken.
int GlRenderer::UnitFor(unsigned glTexture) {
    for (int u = 0; u < unitCount_; ++u)
        if (runUnits_[u] == glTexture) return u;
    for (int u = 0; u < unitCount_; ++u)
        if (runUnits_[u] == 0) return u;
    for (int i = 0; i < unitCount_; ++i) {
        const int u = (nextEvict_ + i) % unitCount_;
        if (!(runUsed_ & (1u << u))) {
            nextEvict_ = (u + 1) % unitCount_;
            return u;
        }
    }
    return -1;
}

void GlRenderer::AddQuad(const hgeQuad& quad, unsigned glTexture) {
    if (!inFrame_) return;
    if (int(vertices_.size()) >= kMaxQuads * 4) Flush();
    const int blend = quad.blend & 3;
    const int quadIndex = int(vertices_.size() / 4);
    if (batches_.empty()) StartRun(quadIndex);
    int unit = -1;
    if (glTexture != 0) {
        unit = UnitFor(glTexture);
        if (unit < 0) {
            StartRun(quadIndex);
            unit = UnitFor(glTexture);
        }
        runUnits_[unit] = glTexture;
        runUsed_ |= 1u << unit;
        batches_.back().units[unit] = glTexture;
    }
    int16_t flags = 0;
    if (blend == BLEND_COLORADD_ALPHAADD || blend == BLEND_COLORADD_ALPHABLEND) flags |= FLAG_COLOR_ADD;
    if (blend == BLEND_COLORMUL_ALPHAADD || blend == BLEND_COLORADD_ALPHAADD) flags |= FLAG_ALPHA_ADD;
    for (const hgeVertex& v : quad.v) vertices_.push_back(Vertex{v.x, v.y, v.col, v.tx, v.ty, int16_t(unit), flags});
    ++batches_.back().quadCount;
    ++stats_.quads;
}

void GlRenderer::Flush() {
    if (vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the old storage so the driver never waits on the last draw.
    const GLsizeiptr bytes = GLsizeiptr(vertices_.size() * sizeof(Vertex));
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
    for (const Batch& batch : batches_) {
        for (int u = 0; u < unitCount_; ++u) {
            if (batch.units[u] == 0 || batch.units[u] == boundUnits_[u]) continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, batch.units[u]);
            boundUnits_[u] = batch.units[u];
            ++stats_.stateChanges;
        }
        glDrawElements(GL_TRIANGLES, batch.quadCount * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(size_t(batch.firstQuad) * 6 * sizeof(uint16_t)));
        ++stats_.drawCalls;
    }
    vertices_.clear();
    batches_.clear();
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

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
    if (!ready_ || inFrame_) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Letterbox box = ComputeLetterbox(drawableWidth, drawableHeight, width_, height_);
    if (hasFrame_ && box.width > 0) {
        // Nearest keeps the pixels crisp at any size. GL rows run bottom-up
        // in both framebuffers, so no flip is needed.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo_);
        const int y0 = drawableHeight - box.y - box.height;
        glBlitFramebuffer(0, 0, width_, height_, box.x, y0, box.x + box.width, y0 + box.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
}

bool GlRenderer::ReadFinishedFrame(std::vector<uint8_t>& rgba) const {
    if (!ready_ || !hasFrame_) return false;
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> flipped(row * height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    rgba.resize(row * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rgba[size_t(y) * row], &flipped[size_t(height_ - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

unsigned GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    if (!ready_ || width <= 0 || height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sprites are drawn rotated and scaled: linear filtering keeps them
    // smooth. Textures repeat, because scrolling backdrops read source
    // rectangles past a picture's edge and expect it to wrap around.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    boundUnits_[0] = texture;
    return texture;
}

void GlRenderer::FreeTexture(unsigned glTexture) {
    if (!ready_ || glTexture == 0) return;
    // Quads still waiting may use it.
    Flush();
    // Deleting unbinds it, and its name may come back for a new texture.
    for (int u = 0; u < kMaxTextureUnits; ++u) {
        if (boundUnits_[u] == glTexture) boundUnits_[u] = 0;
        if (runUnits_[u] == glTexture) runUnits_[u] = 0;
    }
    glDeleteTextures(1, &glTexture);
}
