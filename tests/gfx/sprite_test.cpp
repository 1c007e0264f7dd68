// Sprite: texture coordinates, flips, re-pointing and the three draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/sprite.h"
#include "support/fake_engine.h"

namespace {

struct TexCoords {
    float tx[4], ty[4];
};

TexCoords CoordsOf(const hgeSprite& s) {
    TexCoords c;
    for (int i = 0; i < 4; ++i) {
        c.tx[i] = s.quad.v[i].tx;
        c.ty[i] = s.quad.v[i].ty;
    }
    return c;
}

TEST(Sprite, ConstructionSetsRectangleAndDefaults) {
    FakeEngine engine;
    const HTEXTURE tex = engine.AddTexture(256, 128);
    hgeSprite s(tex, 32, 16, 64, 32);
    EXPECT_FLOAT_EQ(s.quad.v[0].tx, 32.0f / 256);
    EXPECT_FLOAT_EQ(s.quad.v[0].ty, 16.0f / 128);
    EXPECT_FLOAT_EQ(s.quad.v[2].tx, 96.0f / 256);
    EXPECT_FLOAT_EQ(s.quad.v[2].ty, 48.0f / 128);
    for (const hgeVertex& v : s.quad.v) {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.5f);
    }
    EXPECT_EQ(s.quad.blend, BLEND_COLORMUL_ALPHABLEND);
    EXPECT_EQ(s.hotX, 0.0f);

    // Without a texture the rectangle is in units of a 1 x 1 texture.
    hgeSprite none(0, 0, 0, 0, 0);
    EXPECT_EQ(none.tex_width, 1.0f);
    EXPECT_EQ(none.tex_height, 1.0f);
}

TEST(Sprite, SetTextureRectKeepsFlips) {
    FakeEngine engine;
    const HTEXTURE tex = engine.AddTexture(256, 256);
    hgeSprite s(tex, 0, 0, 32, 32);
    s.SetFlip(true, true);
    s.SetTextureRect(64, 32, 16, 8);

    bool fx, fy;
    s.GetFlip(&fx, &fy);
    EXPECT_TRUE(fx);
    EXPECT_TRUE(fy);
    EXPECT_EQ(s.width, 16.0f);
    EXPECT_EQ(s.height, 8.0f);
    const float left = 64.0f / 256, right = 80.0f / 256, top = 32.0f / 256, bottom = 40.0f / 256;
    // Both flips: vertex 0 shows the bottom-right texel corner.
    EXPECT_EQ(s.quad.v[0].tx, right);
    EXPECT_EQ(s.quad.v[0].ty, bottom);
    EXPECT_EQ(s.quad.v[1].tx, left);
    EXPECT_EQ(s.quad.v[1].ty, bottom);
    EXPECT_EQ(s.quad.v[2].tx, left);
    EXPECT_EQ(s.quad.v[2].ty, top);
    EXPECT_EQ(s.quad.v[3].tx, right);
    EXPECT_EQ(s.quad.v[3].ty, top);

    // Unflipping afterwards gives the plain rectangle back.
    s.SetFlip(false, false);
    EXPECT_EQ(s.quad.v[0].tx, left);
    EXPECT_EQ(s.quad.v[0].ty, top);
    EXPECT_EQ(s.quad.v[2].tx, right);
    EXPECT_EQ(s.quad.v[2].ty, bottom);
}

TEST(Sprite, FlipWithHotSpotMirrorsItForTheCurrentFlip) {
    FakeEngine engine;
    hgeSprite s(engine.AddTexture(64, 64), 0, 0, 10, 6);
    s.SetHotSpot(4, 1);
    s.SetFlip(true, false);
    s.SetFlip(true, false, true);
    EXPECT_EQ(s.hotX, 6.0f);
    EXPECT_EQ(s.hotY, 1.0f);
    // Turning hot-spot flipping off puts the hot spot back.
    s.SetFlip(true, false, false);
    EXPECT_EQ(s.hotX, 4.0f);
}

TEST(Sprite, SetTextureOfSameSizeLeavesCoordinatesBitForBit) {
    FakeEngine engine;
    const HTEXTURE a = engine.AddTexture(300, 212);
    const HTEXTURE b = engine.AddTexture(300, 212);
    hgeSprite s(a, 7, 3, 33, 17);
    s.SetFlip(true, false);
    const TexCoords before = CoordsOf(s);
    s.SetTexture(b);
    const TexCoords after = CoordsOf(s);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(s.GetTexture(), b);
}

TEST(Sprite, SetTextureOfOtherSizeKeepsTheTexelRectangle) {
    FakeEngine engine;
    hgeSprite s(engine.AddTexture(256, 128), 32, 16, 64, 32);
    s.SetTexture(engine.AddTexture(512, 512));
    EXPECT_EQ(s.tex_width, 512.0f);
    EXPECT_FLOAT_EQ(s.quad.v[0].tx, 32.0f / 512);
    EXPECT_FLOAT_EQ(s.quad.v[0].ty, 16.0f / 512);
    EXPECT_FLOAT_EQ(s.quad.v[1].tx, 96.0f / 512);
    EXPECT_FLOAT_EQ(s.quad.v[3].ty, 48.0f / 512);
    EXPECT_FLOAT_EQ(s.quad.v[2].tx, 96.0f / 512);

    // Dropping the texture measures the rectangle against 1 x 1.
    s.SetTexture(0);
    EXPECT_EQ(s.tex_width, 1.0f);
    EXPECT_FLOAT_EQ(s.quad.v[0].tx, 32.0f);
}

// Asking again for the rectangle a sprite shows is free, but the answer is
// always what a first asking gives: after a texture of another size has
// rescaled the coordinates, and for -0 beside 0.
TEST(Sprite, SetTextureRectAgainGivesTheCoordinatesOfAFirstAsking) {
    FakeEngine engine;
    hgeSprite s(engine.AddTexture(100, 100), 15, 15, 20, 20);
    s.SetTexture(engine.AddTexture(256, 256));
    ASSERT_NE(s.quad.v[0].tx, 15.0f / 256);  // 15 / 100 x 100 is 15.000001
    s.SetTextureRect(15, 15, 20, 20);
    EXPECT_EQ(s.quad.v[0].tx, 15.0f / 256);
    EXPECT_EQ(s.quad.v[2].ty, 35.0f / 256);
    s.SetTextureRect(15, 15, 20, 20);
    EXPECT_EQ(s.quad.v[2].tx, 35.0f / 256);

    s.SetTextureRect(0.0f, 0, 8, 8);
    s.SetTextureRect(-0.0f, 0, 8, 8);
    EXPECT_TRUE(std::signbit(s.quad.v[0].tx));
}

TEST(Sprite, RenderExKeepsGivingEachTurnItsOwnCorners) {
    FakeEngine engine;
    hgeSprite s(0, 0, 0, 10, 6);
    s.SetHotSpot(5, 3);
    s.RenderEx(457, 0, 1.57068f, 0.8f, 0.6f);
    s.RenderEx(457, 0, 0.5f, 0.8f, 0.6f);
    s.RenderEx(457, 0, 1.57068f, 0.8f, 0.6f);
    EXPECT_EQ(engine.quads.back().v[0].x, 458.79953f);  // as in the test above
    EXPECT_EQ(engine.quads.back().v[2].y, 4.00020933f);
}

TEST(Sprite, EveryTurnGetsItsOwnCosineAndSineAmongManySprites) {
    FakeEngine engine;
    hgeSprite first(0, 0, 0, 10, 6), second(0, 0, 0, 10, 6);
    first.SetHotSpot(5, 3);
    second.SetHotSpot(5, 3);
    // More angles than are kept, each asked by both sprites and again in the
    // other order: corner 0 turned in single precision every time.
    const float x1 = -5 * 0.8f, y1 = -3 * 0.6f;
    constexpr int kAngles = 6000;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= kAngles; ++i) {
            const float r = (pass == 0 ? i : kAngles + 1 - i) * 0.001f;
            for (hgeSprite* sprite : {&first, &second}) {
                sprite->RenderEx(457, 0, r, 0.8f, 0.6f);
                const float c = std::cos(r), s = std::sin(r);
                const hgeVertex& v = engine.quads.back().v[0];
                ASSERT_TRUE(v.x == 457 + x1 * c - y1 * s && v.y == 0 + x1 * s + y1 * c) << r;
            }
        }
}

TEST(Sprite, RenderPlacesCornersAroundHotSpot) {
    FakeEngine engine;
    hgeSprite s(0, 0, 0, 10, 6);
    s.SetHotSpot(4, 2);
    s.Render(100.5f, 50.25f);
    ASSERT_EQ(engine.quads.size(), 1u);
    const hgeQuad& q = engine.quads[0];
    EXPECT_EQ(q.v[0].x, 96.5f);
    EXPECT_EQ(q.v[0].y, 48.25f);
    EXPECT_EQ(q.v[1].x, 106.5f);
    EXPECT_EQ(q.v[2].y, 54.25f);
    EXPECT_EQ(q.v[3].x, 96.5f);
}

TEST(Sprite, RenderExWithVScaleZeroUsesHScaleForBoth) {
    FakeEngine engine;
    hgeSprite s(0, 0, 0, 10, 6);
    s.SetHotSpot(4, 2);
    s.RenderEx(100, 50, 0, 2.0f, 0.0f);
    const hgeQuad& q = engine.quads.back();
    EXPECT_EQ(q.v[0].x, 92.0f);
    EXPECT_EQ(q.v[0].y, 46.0f);
    EXPECT_EQ(q.v[2].x, 112.0f);
    EXPECT_EQ(q.v[2].y, 58.0f);
    s.RenderEx(100, 50, 0, 2.0f, 3.0f);
    EXPECT_EQ(engine.quads.back().v[2].y, 62.0f);
}

TEST(Sprite, RenderExWithoutRotationUsesNoTrigonometry) {
    FakeEngine engine;
    // An endless rectangle: any sine or cosine term would turn x into NaN.
    hgeSprite s(0, 0, 0, 10, INFINITY);
    s.RenderEx(100, 50, 0.0f, 1.0f);
    const hgeQuad& q = engine.quads.back();
    for (const hgeVertex& v : q.v) EXPECT_FALSE(std::isnan(v.x));
    EXPECT_EQ(q.v[2].x, 110.0f);
}

TEST(Sprite, RenderExKeepsTheSignOfAZeroCorner) {
    FakeEngine engine;
    // Hot spot 0: the near corner is -0 * 1 from the hot spot, and -0 + -0 is
    // -0; the state digest tells -0 from 0.
    hgeSprite s(0, 0, 0, 10, 6);
    s.RenderEx(-0.0f, -0.0f, 0.0f, 1.0f);
    const hgeQuad& q = engine.quads.back();
    EXPECT_TRUE(q.v[0].x == 0 && std::signbit(q.v[0].x));
    EXPECT_TRUE(q.v[0].y == 0 && std::signbit(q.v[0].y));
    EXPECT_EQ(q.v[2].x, 10.0f);
    EXPECT_EQ(q.v[2].y, 6.0f);
}

TEST(Sprite, RenderExRotatesInSinglePrecision) {
    FakeEngine engine;
    hgeSprite s(0, 0, 0, 10, 6);
    s.SetHotSpot(5, 3);
    // Corners (-4, -1.8) and (4, 1.8) turned by 1.57068 about (457, 0), every
    // step in single precision; in double, corner 1's x would be 458.800476.
    s.RenderEx(457, 0, 1.57068f, 0.8f, 0.6f);
    const hgeQuad& q = engine.quads.back();
    EXPECT_EQ(q.v[0].x, 458.79953f);
    EXPECT_EQ(q.v[0].y, -4.00020933f);
    EXPECT_EQ(q.v[1].x, 458.800446f);
    EXPECT_EQ(q.v[2].y, 4.00020933f);
    EXPECT_EQ(q.v[3].x, 455.199554f);
}

TEST(Sprite, Render4VAndSetters) {
    FakeEngine engine;
    hgeSprite s(0, 0, 0, 4, 4);
    s.SetColor(0x80FF0000);
    s.SetColor(0x12345678, 2);
    s.SetZ(0.25f);
    s.SetZ(0.75f, 0);
    s.SetBlendMode(BLEND_COLORADD_ALPHAADD);
    s.Render4V(1, 2, 3, 4, 5, 6, 7, 8);
    const hgeQuad& q = engine.quads.back();
    EXPECT_EQ(q.v[0].x, 1.0f);
    EXPECT_EQ(q.v[1].y, 4.0f);
    EXPECT_EQ(q.v[3].x, 7.0f);
    EXPECT_EQ(q.v[0].col, 0x80FF0000u);
    EXPECT_EQ(q.v[2].col, 0x12345678u);
    EXPECT_EQ(q.v[0].z, 0.75f);
    EXPECT_EQ(q.v[1].z, 0.25f);
    EXPECT_EQ(q.blend, BLEND_COLORADD_ALPHAADD);
}

}  // namespace
