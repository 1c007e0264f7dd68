// Background layers table and camera: projection in single precision, the
// three motion kinds and the 45-strip draw that hides a flat quad's warp.
#include "playfield/layers.h"

#include <cmath>

#include "core/resources.h"
#include "core/state.h"
#include "core/statehash.h"
#include "gfx/sprite.h"

// Keeps a table of textured rectangles in a 3D world and draws them through CameraPose as flat
// strips. StepLayer ages a layer, records its distance, projects its corners and only then moves
// it, so a frame shows the position from before the move. DrawLayer and StepLayersUndrawn share
// that step, which keeps skipped frames in line with drawn ones. OrderLayers sorts by the
// distances the last step left behind.
KL_DEFINE_STATE(LayerState, LAYER_STATE)

namespace {

constexpr float FULL_TURN = 6.2831855f;
constexpr int STRIPS = 45;
constexpr float CENTRE_X = 320.0f;
constexpr float CENTRE_Y = 272.0f;

// Depths run from 0.899 to 0.9389 at slot 399. HGE puts smaller values in front, so these all lie
// behind the point items at 0.85.
float SlotDepth(int i) { return 0.899f + 0.0001f * static_cast<float>(i); }

// Kind 1 fades in over frames 251..505 and then keeps its alpha.
void FadeIn(BackgroundLayer& l) {
    // Alpha is 1 at frame 251 and 255 at frame 505. Later frames leave it alone, so a layer added
    // after 505 keeps the 255 it was created with.
    if (FrameCounter <= 250)
        l.alpha = 0.0f;
    else if (FrameCounter <= 505)
        l.alpha = static_cast<float>(FrameCounter - 250);
}

// Moves the layer for the next frame; kind 2 also widens this frame's corners.
void MoveByKind(BackgroundLayer& l, ScreenPoint (&p)[4]) {
    switch (l.kind) {
        case 1:
            l.z -= 8.0f;
            // The jump recycles a layer that has passed the camera: -288 stays, and the next step,
            // -296, becomes 4824.
            if (l.z < -288.0f) l.z += 5120.0f;
            FadeIn(l);
            break;
        case 2:
            l.z -= 8.0f;
            // The corners are already projected, so this widens the picture and the on-screen test
            // but not the layer's place in the world.
            for (ScreenPoint& c : p) c.x *= 2.0f;
            if (l.z < -288.0f) l.z += 5120.0f;
            break;
        case 3: {
            l.y += 16.0f;
            // Age counts as degrees on a circle of radius 442.88 around the vertical axis; at age
            // 90 the layer is at x -442.9, z about 0. The x and z given at creation therefore last
            // for the first frame only.
            const double turn = -l.age / 57.3;
            l.x = static_cast<float>(std::sin(turn) * 256 * 1.73);
            l.z = static_cast<float>(std::cos(turn) * 256 * 1.73);
            l.angleA = static_cast<float>((180 - l.age) / 57.3);
            if (l.y > 2148.0f) l.y -= 5120.0f;
            break;
        }
        default: break;
    }
}

// One grey: the brightness is truncated once and repeated in each channel, so
// a fraction cannot spill into green and blue and shimmer as the tunnel moves.
uint32_t LayerColour(float alpha, float b) {
    // Multiplying by 2^24 moves alpha to the top byte: 255 with brightness 200.7 gives 0xFFC8C8C8.
    // Alpha has to be a whole number, since a fraction would land in red.
    const uint32_t grey = static_cast<uint32_t>(b);
    return static_cast<uint32_t>(alpha * 16777216.0) + grey * 0x010101u;
}

}  // namespace

void CreateLayerSprites() {
    for (int i = 0; i < LAYER_SLOTS; ++i) {
        if (!BackgroundLayers[i].sprite) BackgroundLayers[i].sprite = new hgeSprite(0, 0, 0, 0, 0);
        BackgroundLayers[i].sprite->SetZ(SlotDepth(i));
        LayerFree[i] = 1;
    }
}

void ClearLayerTable() {
    for (uint8_t& f : LayerFree) f = 1;
    LayerCount = 0;
}

CameraPoseValue MakeCameraPose(float x, float y, float z, float yaw, float pitch, float roll) {
    return CameraPoseValue{x, y, z, yaw, pitch, roll};
}

void AddBackgroundLayer(int sheet, int srcX, int srcY, int srcW, int srcH, float x, float y, float z, float angleA,
                        float angleB, int kind) {
    // Nothing ever removes single layers, so a full table simply refuses more.
    if (LayerCount < 0 || LayerCount >= LAYER_SLOTS) return;
    BackgroundLayer& l = BackgroundLayers[LayerCount];
    // The depth is not set here because it belongs to the table position, which CreateLayerSprites
    // has already given its value.
    if (l.sprite) {
        l.sprite->SetTexture(TableTexture(sheet));
        l.sprite->SetColor(0xFFFFFFFF);
        l.sprite->SetBlendMode(2);
        l.sprite->SetTextureRect(static_cast<float>(srcX), static_cast<float>(srcY), static_cast<float>(srcW),
                                 static_cast<float>(srcH));
        l.sprite->SetHotSpot(static_cast<float>(srcW / 2), static_cast<float>(srcH / 2));
    }
    l.x = x;
    l.y = y;
    l.z = z;
    // Until its first step a new layer counts as the nearest, so OrderLayers moves it towards the
    // start of the table.
    l.distance = 0.0f;
    l.angleA = angleA;
    l.angleB = angleB;
    l.alpha = 255.0f;
    l.srcX = srcX;
    l.srcY = srcY;
    l.srcW = srcW;
    l.srcH = srcH;
    l.age = 0;
    l.kind = kind;
    LayerFree[LayerCount] = 0;
    LayerCount += 1;
}

void OrderLayers() {
    const int n = LayerCount < LAYER_SLOTS ? LayerCount : LAYER_SLOTS;
    for (int pass = 0; pass < n; ++pass) {
        // Walking from the end carries the smallest remaining distance to the front in one pass.
        // Equal distances are not swapped, so such layers keep their order and do not flicker.
        for (int q = n - 1; q >= 1; --q) {
            BackgroundLayer& a = BackgroundLayers[q - 1];
            BackgroundLayer& b = BackgroundLayers[q];
            if (!(a.distance > b.distance)) continue;
            const float depthA = a.sprite ? a.sprite->GetZ() : SlotDepth(q - 1);
            const float depthB = b.sprite ? b.sprite->GetZ() : SlotDepth(q);
            // The swap takes the sprite pointers along, so the two depths are put back by
            // position. With distances 500 and 300 in slots 0 and 1, the 300 layer moves to slot 0
            // and takes depth 0.899.
            const BackgroundLayer t = a;
            a = b;
            b = t;
            if (a.sprite) a.sprite->SetZ(depthA);
            if (b.sprite) b.sprite->SetZ(depthB);
        }
    }
}

ScreenPoint ProjectPoint(float px, float py, float pz) {
    const float dx = px - CameraPose.x;
    const float dy = py - CameraPose.y;
    const float dz = pz - CameraPose.z;
    const float cg = std::cos(CameraPose.yaw), sg = std::sin(CameraPose.yaw);
    const float cp = std::cos(CameraPose.pitch), sp = std::sin(CameraPose.pitch);
    const float cr = std::cos(CameraPose.roll), sr = std::sin(CameraPose.roll);
    // Yaw, pitch and roll are applied in this order, each to the result of the one before;
    // reordering them changes the view whenever more than one is non-zero.
    const float x1 = cg * dx - sg * dz;
    const float z1 = sg * dx + cg * dz;
    const float y2 = cp * dy - sp * z1;
    const float z2 = sp * dy + cp * z1;
    const float x3 = cr * x1 - sr * y2;
    const float y3 = sr * x1 + cr * y2;
    // With a focal length of 500, a point 500 deep gets 0.5, so an offset of 100 shows as 50.
    ProjectionScale = CameraFocal / (CameraFocal + z2);
    return ScreenPoint{x3 * ProjectionScale, y3 * ProjectionScale};
}

bool LayerOnScreen(const ScreenPoint (&corners)[4]) {
    // One corner inside is enough. Around the centre (320, 272) the limits are x 96 to 544 and y
    // -8 to 552.
    for (const ScreenPoint& c : corners)
        if (c.x >= -224.0f && c.x <= 224.0f && c.y >= -280.0f && c.y <= 280.0f) return true;
    return false;
}

namespace {

// A layer's frame without its drawing: this frame's corners into p, and the
// distance they were seen from.
float StepLayer(BackgroundLayer& l, ScreenPoint (&p)[4]) {
    l.age += 1;
    if (l.angleA > FULL_TURN) l.angleA -= FULL_TURN;
    if (l.angleA < -FULL_TURN) l.angleA += FULL_TURN;

    const float ex = l.x - CameraPose.x, ey = l.y - CameraPose.y, ez = l.z - CameraPose.z;
    l.distance = std::sqrt(ex * ex + ey * ey + ez * ez);

    const int hw = l.srcW / 2, hh = l.srcH / 2;
    const float ca = std::cos(l.angleA), sa = std::sin(l.angleA);
    const float cb = std::cos(l.angleB), sb = std::sin(l.angleB);
    // Each half size is split between two axes: an angleB of a quarter turn makes hy about 0 and
    // hz equal to hh, which lays the layer flat.
    const float wx = hw * ca, wz = hw * sa, hy = hh * cb, hz = hh * sb;
    p[0] = ProjectPoint(l.x - wx, l.y - hy, l.z + wz - hz);
    p[1] = ProjectPoint(l.x + wx, l.y - hy, l.z - wz - hz);
    p[2] = ProjectPoint(l.x - wx, l.y + hy, l.z + wz + hz);
    p[3] = ProjectPoint(l.x + wx, l.y + hy, l.z - wz + hz);
    const float distance = l.distance;
    MoveByKind(l, p);
    return distance;
}

}  // namespace

void StepLayersUndrawn() {
    for (int i = 0; i < LayerCount && i < LAYER_SLOTS; ++i) {
        ScreenPoint p[4];
        StepLayer(BackgroundLayers[i], p);
    }
}

void DrawLayer(int i) {
    if (i < 0 || i >= LayerCount || i >= LAYER_SLOTS) return;
    BackgroundLayer& l = BackgroundLayers[i];
    hgeSprite* s = l.sprite;
    if (s) s->SetBlendMode(2);
    ScreenPoint p[4];
    // The step comes before the visibility tests, so a layer that is not drawn still ages and
    // moves.
    const float distance = StepLayer(l, p);

    if (!(distance > 100.0f) || !LayerOnScreen(p) || !s) return;
    // Farther layers are darker: distance 2000 gives 155, and from 5100 on it is black. Only kind
    // 1 uses the value.
    float b = 255.0f - distance / 20.0f;
    if (b < 0.0f) b = 0.0f;
    if (l.kind == 1) s->SetColor(LayerColour(l.alpha, b));

    // The strips run 45/40 across and 45/42.6 down: past the far edges on purpose.
    const int stripH = l.srcH / 40;
    const float e13x = p[2].x - p[0].x, e13y = p[2].y - p[0].y;
    const float e24x = p[3].x - p[1].x, e24y = p[3].y - p[1].y;
    for (int n = 0; n < STRIPS; ++n) {
        // Strip n ends at the fractions where strip n + 1 begins, so no gaps open. The last one
        // ends at 1.125 across and 1.056 down.
        const float fx0 = n / 40.0f, fy0 = n / 42.6f;
        const float fx1 = (n + 1) / 40.0f, fy1 = (n + 1) / 42.6f;
        s->SetTextureRect(static_cast<float>(l.srcX), static_cast<float>(l.srcY + n * stripH),
                          static_cast<float>(l.srcW), static_cast<float>(stripH));
        s->Render4V(p[0].x + e13x * fx0 + CENTRE_X, p[0].y + e13y * fy0 + CENTRE_Y,  //
                    p[1].x + e24x * fx0 + CENTRE_X, p[1].y + e24y * fy0 + CENTRE_Y,  //
                    p[1].x + e24x * fx1 + CENTRE_X, p[1].y + e24y * fy1 + CENTRE_Y,  //
                    p[0].x + e13x * fx1 + CENTRE_X, p[0].y + e13y * fy1 + CENTRE_Y);
    }
}

void TableRules<BackgroundLayerRecords>::Reset(void* value) {
    for (BackgroundLayer& layer : *static_cast<BackgroundLayerRecords*>(value)) {
        // The records own their sprites. Clearing the pointer afterwards lets CreateLayerSprites,
        // which fills only empty positions, make new ones.
        delete layer.sprite;
        layer = BackgroundLayer{};
    }
}

void TableRules<BackgroundLayerRecords>::Hash(StateHasher& h, const void* value) {
    const BackgroundLayerRecords& layers = *static_cast<const BackgroundLayerRecords*>(value);
    // Records past LayerCount hold leftovers from earlier stages and must not affect the hash.
    for (int i = 0; i < LayerCount && i < LAYER_SLOTS; ++i) {
        const BackgroundLayer& l = layers[i];
        h.AddSprite(l.sprite);
        const float f[] = {l.x, l.y, l.z, l.distance, l.angleA, l.angleB, l.alpha};
        const int n[] = {l.srcX, l.srcY, l.srcW, l.srcH, l.age, l.kind};
        h.Add(f);
        h.Add(n);
    }
}
