// kestrelune-bench: the play-field frame with every object table full, timed
// per simulated frame and counted in quads and batch breaks. Headless by
// default; `--backend sdl` draws through the real renderer (needs a display,
// e.g. xvfb-run) and also times the frame's drawing.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/bench/bench.h"

#include "core/angles.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "engine/backend.h"
#include "engine/gl_renderer.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/shots.h"

namespace {

constexpr int WARMUP_FRAMES = 120;
constexpr int MEASURED_FRAMES = 2000;
// Drawn by llvmpipe the full frame takes a good part of a second: fewer frames.
constexpr int DRAWN_WARMUP_FRAMES = 10;
constexpr int DRAWN_MEASURED_FRAMES = 150;
constexpr int FLOOR_ROUNDS = 40;  // drawn frames, each followed by one at either fill floor
constexpr int SHOT_KEY = 'Z';
constexpr int ENEMY_LASERS = 24;
constexpr float ENEMY_HP = 24;

// Every texture slot gets a distinct 256 x 256 picture so batch breaks show.
void LoadStandInTextures() {
    std::string ppm = "P6\n256 256\n255\n";
    ppm.append(256 * 256 * 3, '\x80');
    for (HTEXTURE& t : TextureTable) t = EngineInterface->Texture_Load(ppm.data(), static_cast<uint32_t>(ppm.size()));
}

int Rnd(int n) { return Rand() % n; }

// The process's CPU time, rasteriser threads included.
double ProcessCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The ordinary enemy types of the stages (no bosses, no boss companions), in
// turn: fliers, carriers and their children, riders, ground vehicles and
// turrets, hulls and their turrets, gunships and laser craft.
constexpr int ORDINARY_TYPES[] = {1,  2,  3,  4,  5,  6,  8,  12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 27,
                                  28, 29, 30, 31, 34, 40, 41, 42, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                                  59, 61, 62, 63, 65, 66, 70, 71, 72, 73, 74, 75, 76, 79, 80, 81};
constexpr int ORDINARY_TYPE_COUNT = sizeof ORDINARY_TYPES / sizeof ORDINARY_TYPES[0];

void FillEnemies() {
    for (int s = 0; s < ENEMY_SPAWN_SLOTS; ++s) {
        if (!EnemyTable.free[s]) continue;
        const int type = ORDINARY_TYPES[s % ORDINARY_TYPE_COUNT];
        const float x = 196 + (s % 20) * 13.5f, y = 24 + (s / 20) * 14.0f;
        // Health a few volleys take away: shots hit, enemies die and the table refills.
        const int e =
            SpawnEnemy(6, 0, 0, 32, 32, x, y, 1, 1, Rnd(360), s % 3 == 0 ? 0.9f : 0.7f, 0, type, ENEMY_HP, 255);
        if (e < 0) break;
        EnemyTable.intangible[e] = 0;  // shots test against every enemy
        EnemyTable.variant[e] = static_cast<float>(e);
        const int mode = EnemyType(type).drawMode;
        if (mode >= 4 && mode <= 6) {
            // Ground types ride the backdrop: pin them where they stand.
            EnemyTable.groundX[e] = (x - 183) / 1.3f + BackdropOffsetX;
            EnemyTable.groundY[e] = BackdropScroll - y / 1.3f;
        }
    }
}

// A mix of pictures and programmes; a few beams ride on enemies.
void FillBullets() {
    struct Kind {
        int texture, srcX, srcY, srcW, srcH;
        int moveType;
    };
    static const Kind kinds[] = {
        {0, 32, 176, 16, 16, 0}, {0, 32, 176, 16, 16, 3},  {0, 64, 176, 16, 16, 4},  {0, 96, 176, 16, 16, 5},
        {0, 0, 485, 7, 27, 6},   {0, 224, 240, 16, 16, 7}, {0, 240, 240, 16, 16, 9}, {0, 240, 256, 16, 16, 10},
        {1, 0, 144, 32, 32, 13}, {1, 0, 176, 32, 32, 16},  {0, 32, 176, 16, 16, 20}, {2, 0, 64, 16, 16, 0},
    };
    int lasers = 0;
    for (int s = 0; s < BULLET_SLOTS; ++s)
        lasers += !BulletTable.free[s] && (BulletTable.moveType[s] == 1 || BulletTable.moveType[s] == 2);
    for (int s = 0; s < BULLET_SLOTS; ++s) {
        if (!BulletTable.free[s]) continue;
        if (lasers < ENEMY_LASERS) {
            const int owner = 40 + lasers;
            const int b = SpawnBullet(12, 160, 0, 40, 0, 0, 0, 0.4f, 1.4f, 150 + lasers * 2.5f, 0.8f, 0, 1, 255);
            SetBulletOwner(b, owner);  // follows it as the owner's type says
            ++lasers;
            continue;
        }
        const Kind& k = kinds[s % (sizeof kinds / sizeof kinds[0])];
        const float depth = (s % 4 == 0) ? 0.85f : (s % 4 == 1) ? 0.75f : (s % 4 == 2) ? 0.6f : 0.3f;
        SpawnBullet(k.texture, k.srcX, k.srcY, k.srcW, k.srcH, 180 + Rnd(280), Rnd(440), 1, 1, Rnd(360), depth,
                    1 + Rnd(3), k.moveType, 255);
    }
}

void FillEffects() {
    static const int kinds[] = {1, 3, 4, 10, 12, 13, 15, 18, 19, 11};
    static const float depths[] = {0.95f, 0.86f, 0.7f, 0.5f, 0.2f};
    for (int s = 0; s < EFFECT_SLOTS; ++s) {
        if (!EffectTable.free[s]) continue;
        const int kind = kinds[s % 10];
        SpawnEffect(kind == 1 || kind == 4 ? 45 : 19, 0, 192, 64, 64, 180 + Rnd(280), Rnd(480), 1, 1, Rnd(360),
                    depths[s % 5], kind, 250, 255, 200, 200, 0, 0);
    }
}

void FillItems() {
    for (int s = 0; s < ITEM_SLOTS; ++s)
        if (ItemTable.free[s]) SpawnItem(0, 208, 192, 16, 16, 180 + Rnd(280), Rnd(300), 0, 1);
}

void FillShots() {
    for (int s = 0; s < SHOT_SLOTS; ++s)
        if (ShotTable.free[s])
            SpawnShot(19, 0, 144, 16, 16, PlayerX - 40 + Rnd(80), 60 + Rnd(380), 1, 1, 0, 0.6f, 12, SHOT_BURST, 200, 1);
}

// The long-lived sprites the player routine and the frame draw with.
void CreateLongLivedSprites() {
    for (hgeSprite** sp : {&ScreenSprite, &SharedSprite, &FrameSprite, &PlayerSprite, &OptionSprites[0],
                           &OptionSprites[1], &HitboxSprite})
        if (!*sp) *sp = new hgeSprite(TextureTable[19], 0, 0, 32, 48);
}

void FillAll() {
    FillEnemies();
    FillBullets();
    FillEffects();
    FillItems();
    FillShots();
    InvulnTimer = 999;  // nothing may end the run: a death would empty the bullet table
    HitPending = 0;
    Lives = 2;
}

template <size_t N>
int Live(const uint8_t (&freeMarkers)[N]) {
    int n = 0;
    for (uint8_t f : freeMarkers) n += f == 0;
    return n;
}

struct FrameCounts {
    size_t quads = 0;
    size_t drawCalls = 0;
    size_t stateChanges = 0;
};

// What the renderer's batcher did for the last frame.
FrameCounts CountDrawnFrame() {
    const GlFrameStats stats = GlRenderer_LastFrameStats();
    return FrameCounts{static_cast<size_t>(stats.quads), static_cast<size_t>(stats.drawCalls),
                       static_cast<size_t>(stats.stateChanges)};
}

// Headless: the batcher would flush whenever the texture or blend changes.
FrameCounts CountRecordedFrame() {
    const headless::QuadCounts counts = headless::FrameQuadCounts();
    return FrameCounts{static_cast<size_t>(counts.quads), static_cast<size_t>(counts.runs),
                       static_cast<size_t>(std::max(0, counts.runs - 1))};
}

double Median(std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace

std::string PackBesideTool() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    exe[n] = '\0';
    return (std::filesystem::path(exe).parent_path() / "orvalde.dat").string();
}

std::string ScratchFolderWithPack(const char* name) {
    std::string pattern = std::string("/tmp/kl-") + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    const std::string pack = PackBesideTool();
    std::error_code ec;
    if (pack.empty() || !std::filesystem::exists(pack)) {
        std::fprintf(stderr, "kestrelune-bench: no orvalde.dat beside the tool\n");
        std::filesystem::remove_all(pattern, ec);
        return {};
    }
    std::filesystem::create_symlink(pack, pattern + "/orvalde.dat", ec);
    return pattern;
}

int main(int argc, char** argv) {
    bool drawn = false, scene = false, inputLag = false, stages = false;
    int onlyStage = 0;
    std::string pack;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stages") == 0) {
            stages = true;
            continue;
        }
        if (std::strcmp(argv[i], "--stage") == 0 && i + 1 < argc) {
            onlyStage = std::atoi(argv[++i]);
            continue;
        }
        if (std::strcmp(argv[i], "--full-run") == 0) return RunFullRunBench();
        if (std::strcmp(argv[i], "--backend") == 0 && i + 1 < argc) {
            drawn = std::strcmp(argv[++i], "sdl") == 0;
        } else if (std::strcmp(argv[i], "--scene") == 0) {
            scene = true;
        } else if (std::strcmp(argv[i], "--input-lag") == 0) {
            inputLag = true;
        } else if (std::strcmp(argv[i], "--pack") == 0 && i + 1 < argc) {
            pack = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: kestrelune-bench [--backend headless|sdl] | --stages | --full-run | --backend sdl --scene |\n"
                "       --input-lag [--pack FILE]\n"
                "       kestrelune-bench --backend sdl --stages [--stage N]\n");
            return 2;
        }
    }
    // Always through the window: the lag is the window's.
    if (inputLag) return RunInputLagBench(pack);
    if (stages) return drawn ? RunDrawnStageBench(onlyStage) : RunStageBench();
    if (scene) {
        if (drawn) return RunSceneBench();
        std::fprintf(stderr, "kestrelune-bench: --scene is drawn: add --backend sdl\n");
        return 2;
    }
    Engine_SelectBackend(drawn ? Backend::Sdl : Backend::Headless);
    EngineInterface = hgeCreate(HGE_VERSION);
    if (EngineInterface) {
        EngineInterface->System_SetState(HGE_TITLE, "kestrelune-bench");
        EngineInterface->System_SetState(HGE_USESOUND, false);
    }
    if (!EngineInterface || !EngineInterface->System_Initiate()) {
        std::fprintf(stderr, "kestrelune-bench: the engine could not start\n");
        return 1;
    }
    headless::RecordQuads(false);  // counted, not copied
    LoadStandInTextures();
    BuildAngleTables();
    CreateLongLivedSprites();
    CreateEffectSprites();
    CreateEnemySprites();
    CreateBulletSprites();
    CreateItemSprites();
    CreateShotSprites();
    CreateLayerSprites();
    ClearEffectTable();
    ClearEnemyTable();
    ClearBulletTable();
    ClearItemTable();
    ClearShotTable();
    ClearLayerTable();

    const int keys[8] = {38, 40, 37, 39, SHOT_KEY, 'X', 'C', 'V'};
    std::copy(keys, keys + 8, KeyBindings);
    Engine_SetKey(SHOT_KEY, true);  // bursts, then the ship's laser
    GameMode = MODE_PLAY;
    StageNumber = 1;
    Difficulty = 2;
    ShipType = 1;
    FrameCounter = 1000;
    BackdropScroll = 1000;  // ground enemies sit on the backdrop above its start
    SeedRand(1);

    const int warmupFrames = drawn ? DRAWN_WARMUP_FRAMES : WARMUP_FRAMES;
    const int measuredFrames = drawn ? DRAWN_MEASURED_FRAMES : MEASURED_FRAMES;
    std::vector<double> micros, renderMicros, frameMicros;
    micros.reserve(measuredFrames);
    renderMicros.reserve(measuredFrames);
    frameMicros.reserve(measuredFrames);
    FrameCounts total;
    long long enemiesGone = 0;  // killed (or left) and refilled the next frame
    for (int f = 0; f < warmupFrames + measuredFrames; ++f) {
        FillAll();
        const int enemiesBefore = Live(EnemyTable.free);
        EngineInterface->Gfx_BeginScene();
        const auto t0 = std::chrono::steady_clock::now();
        PlayFieldFrame();
        const auto t1 = std::chrono::steady_clock::now();
        EngineInterface->Gfx_EndScene();
        const auto t2 = std::chrono::steady_clock::now();
        ++FrameCounter;
        if (f < warmupFrames) continue;
        enemiesGone += std::max(0, enemiesBefore - Live(EnemyTable.free));
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        renderMicros.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        frameMicros.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
        const FrameCounts c = drawn ? CountDrawnFrame() : CountRecordedFrame();
        total.quads += c.quads;
        total.drawCalls += c.drawCalls;
        total.stateChanges += c.stateChanges;
    }

    // The same frames drawn in turn for real and at the two fill floors, so
    // all three see the same machine load.
    constexpr FillFloor TURNS[] = {FillFloor::Off, FillFloor::Nearest, FillFloor::Filtered};
    std::vector<double> wallMicros[3], cpuMicros[3];
    if (drawn) {
        for (int f = 0; f < 3 * FLOOR_ROUNDS; ++f) {
            const int turn = f % 3;
            GlRenderer_SetFillFloor(TURNS[turn]);
            FillAll();
            EngineInterface->Gfx_BeginScene();
            PlayFieldFrame();
            const double c0 = ProcessCpuUs();
            const auto t0 = std::chrono::steady_clock::now();
            EngineInterface->Gfx_EndScene();
            const auto t1 = std::chrono::steady_clock::now();
            const double c1 = ProcessCpuUs();
            ++FrameCounter;
            wallMicros[turn].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            cpuMicros[turn].push_back(c1 - c0);
        }
        GlRenderer_SetFillFloor(FillFloor::Off);
    }

    FillAll();
    std::printf("live_enemies=%d live_bullets=%d live_effects=%d live_items=%d live_shots=%d\n", Live(EnemyTable.free),
                Live(BulletTable.free), Live(EffectTable.free), Live(ItemTable.free), Live(ShotTable.free));
    std::printf("frames=%d\n", measuredFrames);
    // With the SDL backend the simulated frame also queues its quads for drawing.
    std::printf("sim_us_per_frame=%.1f\n", Median(micros));
    if (drawn) {
        std::printf("render_us_per_frame=%.1f\n", Median(renderMicros));
        std::printf("frame_us_per_frame=%.1f\n", Median(frameMicros));
        // Drawing alone (the end of the scene: upload, rasterising, present)
        // beside the same quads drawn with the bare one-texture shader: the
        // nearest texel everywhere, and filtered as the frame filters.
        for (auto [name, times] : {std::pair{"", wallMicros}, std::pair{"_cpu", cpuMicros}}) {
            const double drawnUs = Median(times[0]), floorUs = Median(times[1]), filteredUs = Median(times[2]);
            std::printf(
                "drawn_frame%s_us=%.1f fill_floor%s_us=%.1f ratio=%.2f fill_floor_filtered%s_us=%.1f "
                "ratio_filtered=%.2f\n",
                name, drawnUs, name, floorUs, drawnUs / floorUs, name, filteredUs, drawnUs / filteredUs);
        }
    }
    std::printf("quads_per_frame=%.1f\n", static_cast<double>(total.quads) / measuredFrames);
    std::printf("draw_calls_per_frame=%.1f\n", static_cast<double>(total.drawCalls) / measuredFrames);
    std::printf("state_changes_per_frame=%.1f\n", static_cast<double>(total.stateChanges) / measuredFrames);
    std::printf("ship_laser_firing=%d\n", ShotHold >= 50 ? 1 : 0);
    std::printf("enemies_gone_per_frame=%.1f\n", static_cast<double>(enemiesGone) / measuredFrames);
    EngineInterface->Release();
    return 0;
}
