// hgeSprite: source rectangle, texture coordinates, flips and the three draw calls.
#include "gfx/sprite.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "gfx/engine_handle.h"

namespace {

// Without a texture or an engine the size counts as 1 by 1, so dividing by it stays defined and
// source pixels pass through as coordinates unchanged.
void TextureSize(HTEXTURE tex, float& w, float& h) {
    if (tex && EngineInterface) {
        w = static_cast<float>(EngineInterface->Texture_GetWidth(tex));
        h = static_cast<float>(EngineInterface->Texture_GetHeight(tex));
    } else {
        w = 1.0f;
        h = 1.0f;
    }
}

// Unflipped coordinates of a source rectangle, corners in quad order.
void SetTexCoords(hgeQuad& quad, float left, float top, float right, float bottom) {
    quad.v[0].tx = left;
    quad.v[0].ty = top;
    quad.v[1].tx = right;
    quad.v[1].ty = top;
    quad.v[2].tx = right;
    quad.v[2].ty = bottom;
    quad.v[3].tx = left;
    quad.v[3].ty = bottom;
}

// Moves the coordinates only: a corner keeps its place, colour and depth, so a flip mirrors the
// picture but not a colour gradient.
void SwapTexCoords(hgeVertex& a, hgeVertex& b) {
    std::swap(a.tx, b.tx);
    std::swap(a.ty, b.ty);
}

}  // namespace

hgeSprite::hgeSprite(HTEXTURE texture, float x, float y, float w, float h) {
    tx = x;
    ty = y;
    width = w;
    height = h;
    TextureSize(texture, tex_width, tex_height);
    hotX = 0.0f;
    hotY = 0.0f;
    bXFlip = false;
    bYFlip = false;
    bHSFlip = false;
    quad.tex = texture;

    // The rectangle is in pixels: 64, 0, 32, 32 on a 256 by 256 texture gives 0.25 to 0.375 across
    // and 0 to 0.125 down.
    SetTexCoords(quad, x / tex_width, y / tex_height, (x + w) / tex_width, (y + h) / tex_height);
    coordsW = w;
    coordsH = h;
    coordsFresh = true;

    for (hgeVertex& v : quad.v) {
        v.x = 0.0f;
        v.y = 0.0f;
        v.z = 0.5f;
        v.col = 0xFFFFFFFF;
    }
    quad.blend = BLEND_COLORMUL_ALPHABLEND;
}

// The hot spot lands on x, y: a 32 by 32 sprite with hot spot 16, 16 placed at 100, 100 covers 84
// to 116 both ways.
void hgeSprite::Place(float x, float y) {
    const float x1 = x - hotX;
    const float y1 = y - hotY;
    const float x2 = x1 + width;
    const float y2 = y1 + height;
    SetCorners(x1, y1, x2, y1, x2, y2, x1, y2);
}

void hgeSprite::Render(float x, float y) {
    Place(x, y);
    EngineInterface->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
    if (vscale == 0.0f) vscale = hscale;
    // The four corners side by side; each lane rounds exactly as the same
    // sum written out corner by corner.
    using Float4 = float __attribute__((vector_size(16)));
    // -0 - hot is -hot even for a hot spot of 0, whose corner keeps its sign.
    const Float4 hot = {hotX, hotY, hotX, hotY}, far = {-0.0f, -0.0f, width, height};
    // Scaling is about the hot spot and comes before the turn: 32 by 32 with hot spot 16, 16 and
    // scale 2 gives -32, -32, 32, 32.
    const Float4 ends = (far - hot) * Float4{hscale, vscale, hscale, vscale};  // x1 y1 x2 y2
    const Float4 cx = __builtin_shufflevector(ends, ends, 0, 2, 2, 0),
                 cy = __builtin_shufflevector(ends, ends, 1, 1, 3, 3);
    Float4 px, py;
    if (rot != 0.0f) {
        // A sprite that keeps its angle reuses its own last cosine and sine, without even a table
        // lookup.
        if (rot != lastRot) [[unlikely]]
            TurnTo(rot);
        const float c = lastCos, s = lastSin;
        px = x + cx * c - cy * s;
        py = y + cx * s + cy * c;
    } else {
        px = x + cx;
        py = y + cy;
    }
    using Float2 = float __attribute__((vector_size(8)));
    const Float4 lo = __builtin_shufflevector(px, py, 0, 4, 1, 5), hi = __builtin_shufflevector(px, py, 2, 6, 3, 7);
    const Float2 corners[4] = {__builtin_shufflevector(lo, lo, 0, 1), __builtin_shufflevector(lo, lo, 2, 3),
                               __builtin_shufflevector(hi, hi, 0, 1), __builtin_shufflevector(hi, hi, 2, 3)};
    // Copies x and y as one pair, so y must directly follow x in hgeVertex; the depth after them
    // is untouched.
    for (int i = 0; i < 4; ++i) std::memcpy(&quad.v[i].x, &corners[i], sizeof corners[i]);
    EngineInterface->Gfx_RenderQuad(&quad);
}

// Many sprites turn to the same angles (bullets of one age, rings of one
// volley): the last few thousand angles' cosines and sines are kept for all.
[[gnu::noinline]] void hgeSprite::TurnTo(float rot) {
    struct Turn {
        uint32_t bits;  // 0 (never asked: no turn) when empty
        float cos, sin;
    };
    static Turn turns[4096];
    const uint32_t bits = std::bit_cast<uint32_t>(rot);
    // The top 12 bits of the product pick one of the 4096 entries. Two angles that share an entry
    // simply overwrite each other, since the full bits are compared before use.
    Turn& t = turns[(bits * 0x9E3779B1u) >> 20];
    if (t.bits != bits) t = Turn{bits, std::cos(rot), std::sin(rot)};
    lastRot = rot;
    lastCos = t.cos;
    lastSin = t.sin;
}

// Takes final corner positions, clockwise from the top left; hot spot, width and height play no
// part.
void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    SetCorners(x0, y0, x1, y1, x2, y2, x3, y3);
    EngineInterface->Gfx_RenderQuad(&quad);
}

void hgeSprite::SetCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x3;
    quad.v[3].y = y3;
}

// Keeps the source rectangle in pixels, not as a fraction: 0.5 on a 128 wide texture is pixel 64,
// which becomes 0.25 on a 256 wide one.
void hgeSprite::SetTexture(HTEXTURE tex) {
    quad.tex = tex;
    float tw, th;
    TextureSize(tex, tw, th);
    // Same size: leave the coordinates untouched so nothing drifts.
    if (tw == tex_width && th == tex_height) return;

    // Must run before the old size is overwritten. Reading opposite corners carries flips along,
    // as a flipped sprite just has left greater than right.
    float left = quad.v[0].tx * tex_width;
    float top = quad.v[0].ty * tex_height;
    float right = quad.v[2].tx * tex_width;
    float bottom = quad.v[2].ty * tex_height;
    tex_width = tw;
    tex_height = th;
    SetTexCoords(quad, left / tw, top / th, right / tw, bottom / th);
    // Rescaled values can differ by rounding from freshly divided ones, so the next SetTextureRect
    // has to compute them again.
    coordsFresh = false;
}

void hgeSprite::NewTextureRect(float x, float y, float w, float h, bool adjSize) {
    tx = x;
    ty = y;
    // With adjSize false the drawn size stays, and the new rectangle is stretched or squeezed into
    // it.
    if (adjSize) {
        width = w;
        height = h;
    }
    SetTexCoords(quad, tx / tex_width, ty / tex_height, (tx + w) / tex_width, (ty + h) / tex_height);
    coordsW = w;
    coordsH = h;
    coordsFresh = true;

    // The fresh coordinates are unflipped; put the old flips back on them.
    const bool flipX = bXFlip;
    const bool flipY = bYFlip;
    const bool flipHot = bHSFlip;
    // SetFlip swaps only where a flag changes, so the flags are cleared first to make it flip the
    // new coordinates.
    bXFlip = false;
    bYFlip = false;
    SetFlip(flipX, flipY, flipHot);
}

void hgeSprite::SetFlip(bool bX, bool bY, bool bHotSpot) {
    if (bHSFlip && bXFlip) hotX = width - hotX;
    if (bHSFlip && bYFlip) hotY = height - hotY;
    bHSFlip = bHotSpot;
    if (bHSFlip && bXFlip) hotX = width - hotX;
    if (bHSFlip && bYFlip) hotY = height - hotY;

    // Swapping twice would undo the flip, so asking again for the current state leaves the
    // coordinates alone.
    if (bX != bXFlip) {
        SwapTexCoords(quad.v[0], quad.v[1]);
        SwapTexCoords(quad.v[3], quad.v[2]);
        bXFlip = !bXFlip;
    }
    if (bY != bYFlip) {
        SwapTexCoords(quad.v[0], quad.v[3]);
        SwapTexCoords(quad.v[1], quad.v[2]);
        bYFlip = !bYFlip;
    }
}

void hgeSprite::SetZ(float z, int i) {
    if (i == -1) {
        for (hgeVertex& v : quad.v) v.z = z;
    } else {
        quad.v[i].z = z;
    }
    // The mirror follows corner 0, the one GetZ reads by default. The float it points to must stay
    // valid while the sprite holds its address.
    if (depthMirror) *depthMirror = quad.v[0].z;
}
