// Background layers: projection, corners and strips, motion kinds, ordering.
#include <cmath>

#include "support/stages_fixture.h"

namespace kltest {
namespace {

// The camera sits at the origin with focal length 1000, so a point at depth d scales by 1000 /
// (1000 + d) and every expected number can be worked by hand. NewFrame closes the scene and opens
// another, so the tests that count quads see just what they drew after it. The base SetUp runs
// first, so the camera and clock set here stand whatever it chose.
class LayersTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        CameraFocal = 1000;
        CameraPose = MakeCameraPose(0, 0, 0, 0, 0, 0);
        // Frame 600 lies past the kind 1 fade, which the fade table shows complete at 505.
        FrameCounter = 600;
    }
    static const std::vector<hgeQuad>& Quads() { return headless::FrameQuads(); }
    static void NewFrame() {
        EngineInterface->Gfx_EndScene();
        EngineInterface->Gfx_BeginScene();
    }
};

TEST_F(LayersTest, ProjectionThroughSimplePoses) {
    ScreenPoint p = ProjectPoint(100, 50, 0);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 50);
    EXPECT_FLOAT_EQ(ProjectionScale, 1);
    p = ProjectPoint(100, 50, 1000);  // twice as far from the eye: half size
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 25);
    EXPECT_FLOAT_EQ(ProjectionScale, 0.5f);

    // The turn swings the point's depth of 100 onto the x axis. The new depth is 0, so the scale
    // is 1 and x comes out as a full -100.
    CameraPose = MakeCameraPose(0, 0, 0, 1.5707964f, 0, 0);  // yaw a quarter turn
    p = ProjectPoint(0, 0, 100);
    EXPECT_NEAR(p.x, -100, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);

    CameraPose = MakeCameraPose(0, 0, 0, 0, 0, 1.5707964f);  // roll a quarter turn
    p = ProjectPoint(10, 20, 0);
    EXPECT_NEAR(p.x, -20, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);

    // Stage 1's camera looks down the y axis.
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
    // Relative to the camera the point is (100, 256, 256). The turn exchanges y and depth: the
    // scale is 1000 / 1256.03 = 0.79616, giving x = 79.616 and y close to -256 x 0.79616. The odd
    // .03 arises because 90 / 57.3 falls just short of a quarter turn.
    p = ProjectPoint(100, 256, 512);
    EXPECT_NEAR(ProjectionScale, 1000 / 1256.03f, 1e-5);
    EXPECT_NEAR(p.x, 79.616f, 2e-3);
    EXPECT_NEAR(p.y, -203.79f, 2e-2);
}

TEST_F(LayersTest, LayerDrawsFortyFiveStripsPastItsFarEdge) {
    AddBackgroundLayer(34, 0, 0, 200, 100, 0, 0, 500, 0, 0, 0);
    ASSERT_EQ(LayerCount, 1);
    NewFrame();
    DrawLayer(0);
    EXPECT_EQ(BackgroundLayers[0].age, 1);
    EXPECT_FLOAT_EQ(BackgroundLayers[0].distance, 500);
    ASSERT_EQ(Quads().size(), 45u);
    // Corners (+-100, +-50) at depth 500 project to (+-66.667, +-33.333), about (320, 272).
    const hgeQuad& first = Quads().front();
    EXPECT_NEAR(first.v[0].x, 253.333f, 1e-3);
    EXPECT_NEAR(first.v[0].y, 238.667f, 1e-3);
    EXPECT_NEAR(first.v[1].x, 386.667f, 1e-3);
    EXPECT_NEAR(first.v[1].y, 238.667f, 1e-3);
    // One strip is the projected height over 42.6, here 66.667 / 42.6 = 1.565 pixels.
    EXPECT_NEAR(first.v[2].y, 238.667f + 66.667f / 42.6f, 1e-3);
    EXPECT_NEAR(first.v[3].x, 253.333f, 1e-3);
    const hgeQuad& last = Quads().back();
    // 45 strips of 1.565 cover 70.4 pixels, more than the layer's 66.667, so the last one ends
    // near 309.1.
    EXPECT_NEAR(last.v[3].y, 238.667f + 66.667f * 45 / 42.6f, 1e-2);  // below the bottom corner at 305.333
    EXPECT_NEAR(last.v[2].x, 386.667f, 1e-3);
    float sx, sy, sw, sh;
    // The strips share one sprite, which is left holding the texture rectangle of the last strip
    // drawn.
    BackgroundLayers[0].sprite->GetTextureRect(&sx, &sy, &sw, &sh);
    EXPECT_FLOAT_EQ(sy, 88);  // strip 44 of 2-pixel strips
    EXPECT_FLOAT_EQ(sw, 200);
    EXPECT_FLOAT_EQ(sh, 2);
    EXPECT_EQ(BackgroundLayers[0].sprite->GetBlendMode(), 2);
}

// Two rules skip a layer: its distance must exceed 100, and at least one projected corner must
// fall inside the window. The corner rule looks at corners alone, so the 2000 x 2000 layer at
// depth 500, with corners 666.7 pixels from the centre, is skipped although its middle would cover
// the window.
TEST_F(LayersTest, NearOrOffScreenLayersAreNotDrawn) {
    AddBackgroundLayer(34, 0, 0, 200, 100, 0, 0, 50, 0, 0, 0);      // 50 units away
    AddBackgroundLayer(34, 0, 0, 200, 100, 2000, 0, 500, 0, 0, 0);  // all corners right of 224
    AddBackgroundLayer(34, 0, 0, 200, 100, 0, 0, 100, 0, 0, 0);     // exactly 100: still too near
    NewFrame();
    for (int i = 0; i < 3; ++i) DrawLayer(i);
    EXPECT_TRUE(Quads().empty());
    // Wide enough to cross the window with every corner outside it: still not drawn.
    AddBackgroundLayer(34, 0, 0, 2000, 2000, 0, 0, 500, 0, 0, 0);
    DrawLayer(3);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(LayersTest, KindOneWrapsAndFadesIn) {
    AddBackgroundLayer(34, 0, 0, 512, 512, 0, 256, -287, 0, 90 / 57.3f, 1);
    DrawLayer(0);
    // The step of 8 takes z from -287 to -295, and the wrap adds 5120: 4825.
    EXPECT_FLOAT_EQ(BackgroundLayers[0].z, 4825);
    const struct {
        int frame;
        float alpha;
    } fade[] = {{-10, 0}, {250, 0}, {251, 1}, {400, 150}, {505, 255}};
    for (const auto& c : fade) {
        FrameCounter = c.frame;
        DrawLayer(0);
        EXPECT_FLOAT_EQ(BackgroundLayers[0].alpha, c.alpha) << c.frame;
    }
    FrameCounter = 900;
    DrawLayer(0);
    EXPECT_FLOAT_EQ(BackgroundLayers[0].alpha, 255);
}

TEST_F(LayersTest, KindOneColourIsAGreyThatDimsWithDistance) {
    AddBackgroundLayer(34, 0, 0, 200, 100, 0, 0, 508, 0, 0, 1);
    // A frame beyond the fade keeps alpha at 255, so the top byte stays FF and only the grey
    // changes.
    FrameCounter = 600;
    // Each frame the layer comes 8 units nearer: b = 255 - distance / 20, truncated once,
    // the same in red, green and blue, so neighbouring frames differ by at most one level.
    const struct {
        float distance;
        uint32_t colour;
    } frames[] = {
        {508, 0xFFE5E5E5u},  // b 229.6
        {500, 0xFFE6E6E6u},  // b 230
        {492, 0xFFE6E6E6u},  // b 230.4
        {484, 0xFFE6E6E6u},  // b 230.8
        {476, 0xFFE7E7E7u},  // b 231.2
    };
    for (const auto& f : frames) {
        DrawLayer(0);
        // The distance is taken before the layer moves, so the first draw reports the starting
        // depth of 508.
        EXPECT_FLOAT_EQ(BackgroundLayers[0].distance, f.distance);
        EXPECT_EQ(BackgroundLayers[0].sprite->GetColor(), f.colour) << f.distance;
    }
}

TEST_F(LayersTest, KindTwoIsDrawnTwiceAsWide) {
    AddBackgroundLayer(40, 0, 0, 200, 100, 0, 0, 500, 0, 0, 2);
    NewFrame();
    DrawLayer(0);
    ASSERT_EQ(Quads().size(), 45u);
    // Half the width, 100, projects to 66.667 at depth 500 and is then doubled.
    EXPECT_NEAR(Quads().front().v[0].x, 320 - 133.333f, 1e-3);
    EXPECT_NEAR(Quads().front().v[1].x, 320 + 133.333f, 1e-3);
    // The quads above were projected at depth 500; the step of 8 comes after.
    EXPECT_FLOAT_EQ(BackgroundLayers[0].z, 492);
}

TEST_F(LayersTest, KindThreeCirclesTheAxisWhileRising) {
    AddBackgroundLayer(34, 0, 0, 512, 512, 0, 2140, 0, 0, 0, 3);
    DrawLayer(0);
    const BackgroundLayer& l = BackgroundLayers[0];
    // One draw moves the layer a degree round a circle of radius 442.88, and x and z are the sine
    // and cosine of that angle.
    EXPECT_NEAR(l.x, -7.7293f, 1e-3);  // sin(-1/57.3) x 442.88
    EXPECT_NEAR(l.z, 442.81f, 1e-2);
    // The facing angle turns with the orbit: 180 degrees less the one degree travelled.
    EXPECT_NEAR(l.angleA, 179 / 57.3f, 1e-6);
    // y rises by 16 from 2140 to 2156, and the wrap then takes 5120 off.
    EXPECT_FLOAT_EQ(l.y, 2156 - 5120);
}

TEST_F(LayersTest, OrderingSortsByDistanceAndKeepsDepthsByPosition) {
    for (int i = 0; i < 4; ++i) AddBackgroundLayer(34, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0);
    const float distances[] = {30, 10, 40, 20};
    hgeSprite* sprites[4];
    for (int i = 0; i < 4; ++i) {
        // Distances are written straight into the records, so the sort is checked without drawing
        // anything.
        BackgroundLayers[i].distance = distances[i];
        sprites[i] = BackgroundLayers[i].sprite;
    }
    OrderLayers();
    const float sorted[] = {10, 20, 30, 40};
    hgeSprite* const owners[] = {sprites[1], sprites[3], sprites[0], sprites[2]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(BackgroundLayers[i].distance, sorted[i]);
        EXPECT_EQ(BackgroundLayers[i].sprite, owners[i]);  // the sprite travels with its record
        // Depth belongs to the place in the table, not the layer: after the sort, index i gets
        // 0.899 + 0.0001 x i, so farther layers get larger z values.
        EXPECT_FLOAT_EQ(BackgroundLayers[i].sprite->GetZ(), 0.899f + 0.0001f * i);
    }
}

TEST_F(LayersTest, TableRefusesLayersPastFourHundred) {
    // Each z holds its own index, so 399 in the last record shows that the five extra layers were
    // dropped; had they overwritten it, z would be 404.
    for (int i = 0; i < 405; ++i) AddBackgroundLayer(34, 0, 0, 10, 10, 0, 0, static_cast<float>(i), 0, 0, 0);
    EXPECT_EQ(LayerCount, 400);
    EXPECT_FLOAT_EQ(BackgroundLayers[399].z, 399);
}

TEST_F(LayersTest, EmptyTableDoesNothing) {
    // With a count of zero even index 0 is out of use, so DrawLayer must check the count before it
    // touches the record.
    LayerCount = 0;
    NewFrame();
    OrderLayers();
    DrawLayer(0);
    EXPECT_TRUE(Quads().empty());
}

}  // namespace
}  // namespace kltest
