// Textured-quad sprite: a source rectangle of a texture with hot spot,
// vertex colours and depths, blend value and flips. Setters never allocate;
// long-lived sprites are re-pointed many times per frame.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/hge.h"

class hgeSprite {
public:
    hgeSprite(HTEXTURE texture, float x, float y, float w, float h);

    void Render(float x, float y);
    // Moves the quad where Render would, drawing nothing.
    void Place(float x, float y);
    // Rotation in radians; a vscale of exactly 0 means the same as hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    void SetTexture(HTEXTURE tex);
    // The same rectangle again (most sprites, every frame) leaves everything
    // as it is, unless the hot spot rides the flips: putting those back would
    // move it by rounding.
    void SetTextureRect(float x, float y, float w, float h, bool adjSize = true) {
        const bool sameRect = coordsFresh && Same(x, tx) && Same(y, ty) && Same(w, coordsW) && Same(h, coordsH) &&
                              (!adjSize || (Same(w, width) && Same(h, height)));
        if (!sameRect || (bHSFlip && (bXFlip || bYFlip))) NewTextureRect(x, y, w, h, adjSize);
    }
    void SetColor(uint32_t col, int i = -1) {
        if (i == -1) {
            for (hgeVertex& v : quad.v) v.col = col;
        } else {
            quad.v[i].col = col;
        }
    }
    void SetZ(float z, int i = -1);
    // The depth GetZ reads is also written to *z from now on, so that a table
    // can pick its slots by depth without reaching into every sprite.
    void MirrorDepthTo(float* z) {
        depthMirror = z;
        if (z) *z = GetZ();
    }
    hgeSprite(const hgeSprite&) = delete;  // a copy would write the same mirror
    hgeSprite& operator=(const hgeSprite&) = delete;
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y) {
        hotX = x;
        hotY = y;
    }
    void SetFlip(bool bX, bool bY, bool bHotSpot = false);

    HTEXTURE GetTexture() const { return quad.tex; }
    uint32_t GetColor(int i = 0) const { return quad.v[i].col; }
    float GetZ(int i = 0) const { return quad.v[i].z; }
    int GetBlendMode() const { return quad.blend; }
    void GetHotSpot(float* x, float* y) const {
        *x = hotX;
        *y = hotY;
    }
    void GetTextureRect(float* x, float* y, float* w, float* h) const {
        *x = tx;
        *y = ty;
        *w = width;
        *h = height;
    }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    void GetFlip(bool* bX, bool* bY) const {
        *bX = bXFlip;
        *bY = bYFlip;
    }
    const hgeQuad& GetQuad() const { return quad; }

    hgeQuad quad;
    float tx, ty, width, height;
    float tex_width, tex_height;
    float hotX, hotY;
    bool bXFlip, bYFlip, bHSFlip;

private:
    void SetCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    void NewTextureRect(float x, float y, float w, float h, bool adjSize);
    void TurnTo(float rot);
    // Bit for bit, so that 0 and -0 (which make different coordinates) differ.
    static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

    // Kept so that what most sprites ask for again every frame costs nothing;
    // none of it is part of the sprite's state. The last turn's cosine and
    // sine, and the rectangle size the texture coordinates were last made
    // from (stale once SetTexture rescales them).
    float lastRot = 0.0f, lastCos = 1.0f, lastSin = 0.0f;
    float coordsW = 0.0f, coordsH = 0.0f;
    bool coordsFresh = false;
    float* depthMirror = nullptr;
};
