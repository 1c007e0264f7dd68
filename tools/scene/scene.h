// The test scene: a stand-in stage for a game whose stage timelines and enemy
// behaviours are not written yet. It spawns waves of enemies at set frames of
// the stage clock, runs a stand-in behaviour for every enemy whose type has
// none (entry, hover, fire, leave, die), and offers a scripted pilot at the
// keys. Tools and tests call SceneStep (and ScenePilot) before each frame.
#pragma once

// What a scene enemy fires while it hovers.
enum class ScenePattern {
    OneAimed,    // a single aimed pellet, once
    AimedFan,    // an aimed fan of five rice bullets
    CurlRings,   // rings of orbs that curl, alternately left and right
    SweepLaser,  // one sweeping laser, plus accelerating big orbs
    Needles,     // needle fans and spinning orbs that turn back
};

// A kind of scene enemy: its picture, type, health and conduct.
struct SceneEnemyKind {
    const char* name;
    int texture;
    float srcX, srcY, srcW, srcH;
    int type;  // a type with no behaviour yet, chosen for its explosion and item counts
    float hp;
    float speed;      // entry speed, straight down
    float hoverY;     // stops here (0: flies straight through)
    int hoverFrames;  // then leaves
    ScenePattern pattern;
    int firePeriod;  // frames between volleys while hovering
};

enum SceneKind { SCENE_DART, SCENE_POD, SCENE_CARRIER, SCENE_TURRET, SCENE_CRUISER, SCENE_KIND_COUNT };
extern const SceneEnemyKind SceneKinds[SCENE_KIND_COUNT];

// One entry of the wave timeline: at stage frame `frame` (taken modulo
// SCENE_LOOP_FRAMES), an enemy of `kind` enters at x.
struct SceneWave {
    int frame;
    int kind;
    float x;
};
constexpr int SCENE_LOOP_FRAMES = 720;

struct SceneCounters {
    int spawned = 0;
    int kills = 0;
    int bullets = 0;
    int lasers = 0;
};
extern SceneCounters SceneStats;

// Forgets every scene enemy and zeroes the counters; installs the scene's
// behaviour stand-in, so that the enemies the scene owns keep the stand-in
// behaviour below whichever real behaviours their types have.
void ResetScene();
// True for an enemy the scene owns (its waves, and targets it was given).
bool SceneStandsIn(int slot);
// Hands an enemy spawned elsewhere (a test's target) to the scene: from now
// on only the scene's entry and death rules drive it.
void ClaimSceneEnemy(int slot);
// Spawns one scene enemy at (x, y); returns its slot, or -1 when the table is full.
int SpawnSceneEnemy(int kind, float x, float y);
// The work of one coming frame, run before it: while a game is playing and
// not paused, spawns the waves due (unless waves are off), drains the combo
// gauge as a stage timeline does, and runs the stand-in behaviour of every
// enemy whose type has none.
void SceneStep(bool waves = true);
// Stand-in behaviour of one enemy slot in use.
void SceneBehaviour(int slot);

// Real enemies instead of the waves (kestrelune-scene --enemy TYPE[:ALPHA]):
// each requested type enters at its usual position on an otherwise empty
// field at stage frame 1 and again every SCENE_LOOP_FRAMES, driven by its own
// behaviour. A type that is a child enters with its parent, a blade with its
// wheel. An empty list brings the waves back.
struct SceneEnemyRequest {
    int type;
    int alpha = 255;
};
constexpr int SCENE_MAX_REQUESTS = 16;
// Returns false when the list is too long or names a type outside 1..92.
bool SetSceneEnemies(const SceneEnemyRequest* requests, int count);
// Spawns request r of n at its entry position (done by SceneStep).
void SpawnRequestedEnemy(const SceneEnemyRequest& r, int index, int count);
// The play level to force on the game (1 or 2), or 0 to leave the menu's.
extern int SceneLevel;

// The scripted pilot, for the frame `engineFrame` (1 = the first) about to
// run: Enter through the menus once the title has settled, then, in play,
// patrols and dodges, holds the rapid-fire key, holds the shot key (laser)
// in stretches, fires a Bomb at stage frame bombFrame and starts a Hyper at
// hyperFrame (topping the gauge up to one stocked Hyper). 0 turns either off.
struct PilotPlan {
    int bombFrame = 700;
    int hyperFrame = 1100;
    bool shoot = true;  // false: flies and dodges but never fires (to watch enemies)
};
void ScenePilot(int engineFrame, const PilotPlan& plan = PilotPlan());
