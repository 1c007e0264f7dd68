// Bitmap font loaded from a text description and its picture. The game only
// loads it and sets its colour and depth; every word on screen is a sprite.
#pragma once

#include "gfx/sprite.h"

class hgeFont {
public:
    hgeFont(const char* filename, bool bMipmap = false);
    ~hgeFont();
    hgeFont(const hgeFont&) = delete;
    hgeFont& operator=(const hgeFont&) = delete;

    void SetColor(uint32_t col);
    void SetZ(float z);

    HTEXTURE hTexture = 0;
    hgeSprite* letters[256] = {};
    float pre[256] = {};
    float post[256] = {};
    float fHeight = 0.0f;
    float fScale = 1.0f;
    float fProportion = 1.0f;
    float fRot = 0.0f;
    float fTracking = 0.0f;
    float fSpacing = 1.0f;
    uint32_t dwCol = 0xFFFFFFFF;
    float fZ = 0.5f;
    int nBlend = BLEND_COLORMUL_ALPHABLEND;
};

// A line of text in the font's letters: its width, and drawing it with its
// top left at x, y (the letters' colour and depth are put back afterwards).
float FontTextWidth(const hgeFont* font, const char* text);
void DrawFontText(hgeFont* font, const char* text, float x, float y, uint32_t colour, float z);
