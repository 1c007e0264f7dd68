// Backdrop dimming drawn for real by the windowed backend: the play-field
// frame over a grey backdrop picture (drawn first, as a stage script draws
// its own), with an opaque red bullet in it, dimming off and at 50 %.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/display_settings.h"
#include "core/resources.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "shell/game_state.h"

namespace {

constexpr int GREY = 128;
// At 50 % the black laid over the backdrop has alpha 127 (50 % of 255, truncated).
constexpr int DIMMED_GREY = GREY * (255 - 127) / 255;
// The bullet: 16 x 16 drawn twice the size, centred here.
constexpr int BULLET_X = 260, BULLET_Y = 200;

// Returning false keeps the engine loop running; the frame hook set in Render is what ends it.
bool FrameFunc() { return false; }
// Drawn by RenderFunc between the clear and the end of the scene. Left empty, the frame is plain
// black.
std::function<void()> scene;
bool RenderFunc() {
    EngineInterface->Gfx_BeginScene();
    EngineInterface->Gfx_Clear(0xFF000000);
    if (scene) scene();
    EngineInterface->Gfx_EndScene();
    return false;
}

// stb may deliver the PNG in several pieces, so the bytes are appended.
void WritePngBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

HTEXTURE SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    std::vector<uint8_t> png;
    stbi_write_png_to_func(WritePngBytes, &png, 64, 64, 4, rgba.data(), 64 * 4);
    // With a size given, the first argument is the picture data in memory and not a file name.
    return EngineInterface->Texture_Load(reinterpret_cast<const char*>(png.data()), static_cast<uint32_t>(png.size()));
}

// Three bytes per pixel, rows packed with no padding. At does no bounds check, so the size must be
// checked before it is called.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class BackdropDimming : public ::testing::Test {
protected:
    // Order matters here: the backend is chosen before hgeCreate, and the screen size and
    // callbacks are set before System_Initiate opens the window. Textures are loaded after that,
    // once there is a GL context to hold them.
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ResetAllGameState();
        Engine_SelectBackend(Backend::Sdl);
        EngineInterface = hgeCreate(HGE_VERSION);
        EngineInterface->System_SetState(HGE_SCREENWIDTH, 640);
        EngineInterface->System_SetState(HGE_SCREENHEIGHT, 480);
        EngineInterface->System_SetState(HGE_FRAMEFUNC, FrameFunc);
        EngineInterface->System_SetState(HGE_RENDERFUNC, RenderFunc);
        EngineInterface->System_SetState(HGE_TITLE, "Kestrelune dimming test");
        EngineInterface->System_SetState(HGE_WINDOWED, true);
        EngineInterface->System_SetState(HGE_USESOUND, false);
        EngineInterface->System_SetState(HGE_DONTSUSPEND, true);
        // A failure here skips the test body, but googletest still runs TearDown, which therefore
        // has to cope with a half-built fixture.
        ASSERT_TRUE(EngineInterface->System_Initiate()) << "no OpenGL 3.3 core context";
        BuildAngleTables();
        CreateEnemySprites();
        CreateBulletSprites();
        CreateEffectSprites();
        CreateShotSprites();
        CreateItemSprites();
        SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
        PlayerSprite = new hgeSprite(0, 0, 0, 32, 48);
        for (hgeSprite*& s : OptionSprites) s = new hgeSprite(0, 64, 144, 16, 16);
        HitboxSprite = new hgeSprite(0, 28, 28, 8, 8);
        grey_ = SolidTexture(GREY, GREY, GREY);
        // Opaque red in slot 0 is the colour the bullet region expects.
        TextureTable[0] = SolidTexture(255, 0, 0);
        GameMode = MODE_PLAY;
        StageNumber = 2;
        FrameCounter = 100;
        Lives = 2;
        // The player stands at the bottom centre, away from the three regions the test measures.
        PlayerX = 320;
        PlayerY = 440;
    }
    void TearDown() override {
        // The sprites go while the engine still exists, and the engine pointer is cleared last.
        scene = nullptr;
        ResetAllGameState();  // the sprites
        if (EngineInterface) EngineInterface->Release();
        EngineInterface = nullptr;
    }

    // One frame: the backdrop over the middle band, then the play field.
    Picture Render(int dimming) {
        ComfortDimming = dimming;
        // Without this the second Render would still hold the bullet of the first.
        ClearBulletTable();
        SpawnBullet(0, 0, 48, 16, 16, BULLET_X, BULLET_Y, 2, 2, 0, 0.5f, 0, 0, 255);
        // The backdrop is drawn before PlayFieldFrame, so that the dimming can fall on it and
        // leave the bullet, which comes later, at full brightness.
        scene = [this] {
            SharedSprite->SetTexture(grey_);
            SharedSprite->SetColor(0xFFFFFFFF);
            SharedSprite->SetTextureRect(0, 0, 64, 64);
            // Scales of 4.5 and 7.5 stretch the 64 x 64 texture over x 176 to 464 and the full
            // height of 480. Outside that band the cleared black remains.
            SharedSprite->RenderEx(176, 0, 0, 288 / 64.0f, 480 / 64.0f);
            PlayFieldFrame();
        };
        // The counter lives in the lambda, so each call to Render gets exactly one frame: the hook
        // returns true once, then false, and System_Start returns.
        Engine_SetFrameHook([ran = 0](int) mutable { return ran++ < 1; });
        EXPECT_TRUE(EngineInterface->System_Start());
        Engine_SetFrameHook(nullptr);
        scene = nullptr;
        // The process id keeps test programs running at the same time from overwriting each
        // other's file.
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_kl_dimming.png";
        EXPECT_TRUE(Engine_SaveScreenshot(path.c_str()));
        Picture picture;
        int channels = 0;
        // The last argument asks for three channels, whatever the file holds. A file that cannot
        // be opened leaves the picture at 0 x 0, and the size asserts in the test stop before At
        // reads it.
        if (stbi_uc* p = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3)) {
            picture.rgb.assign(p, p + static_cast<size_t>(picture.width) * picture.height * 3);
            stbi_image_free(p);
        }
        std::remove(path.c_str());
        return picture;
    }

    HTEXTURE grey_ = 0;
};

TEST_F(BackdropDimming, DarkensTheBackdropAndNoBullet) {
    const Picture plain = Render(0);
    const Picture dimmed = Render(50);
    ASSERT_EQ(plain.width, 640);
    ASSERT_EQ(dimmed.width, 640);
    ASSERT_EQ(plain.height, 480);
    ASSERT_EQ(dimmed.height, 480);

    // Expected colours of an area without and with dimming. The bullet covers 16 pixels to each
    // side of its centre; the box takes 14, which leaves its edges out.
    struct Region {
        const char* what;
        int x0, y0, x1, y1;  // inclusive
        int plain[3], dimmed[3];
    } regions[] = {
        {"backdrop", 180, 20, 460, 160, {GREY, GREY, GREY}, {DIMMED_GREY, DIMMED_GREY, DIMMED_GREY}},
        {"bullet", BULLET_X - 14, BULLET_Y - 14, BULLET_X + 14, BULLET_Y + 14, {255, 0, 0}, {255, 0, 0}},
        {"beside the backdrop", 20, 200, 160, 300, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Region& r : regions) {
        int wrong = 0, first = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Both pictures must match, to within one step of rounding per channel.
                    const bool ok = std::abs(plain.At(x, y)[c] - r.plain[c]) <= 1 &&
                                    std::abs(dimmed.At(x, y)[c] - r.dimmed[c]) <= 1;
                    // The increment runs for wrong channels alone, so first keeps the earliest bad
                    // pixel, packed as y * 640 + x and unpacked below for the message. This relies
                    // on the width of 640 asserted above.
                    if (!ok && wrong++ == 0) first = y * 640 + x;
                }
        if (wrong == 0) continue;
        const int x = first % 640, y = first / 640;
        ADD_FAILURE() << r.what << ": " << wrong << " channels wrong, the first at (" << x << ", " << y << "): red "
                      << int(plain.At(x, y)[0]) << " then " << int(dimmed.At(x, y)[0]);
    }
}

}  // namespace
