// Stage timelines: how a stage script is written and how it runs.
//
// A stage is one StageRecord of tables (stages/stageN.cpp); RunTimeline
// runs it once per play frame, in this order:
//    0. frame -62 only: record.scene (camera, backdrop reset, layers, ...)
//    1. HitGauge -= 1; record.backdrop drawn here when backdropAt == Drain
//    2. combo lapse (HitGauge < 0 / <= -60); backdrop here when backdropAt == Lapse
//    3. OrderLayers          4. camera yaw wrapped into +-2 pi
//    5. record.continuous    6. music loop jump (record.loop, when set)
//    7. record.ungated       8. the gate: BossActive set -> skip step 9
//    9. record.gated        10. record.tail (runs even while the gate is closed)
// Within a step rows run in table order; several may fire on one frame. An
// event whose frame passes while the gate is closed is simply lost. Scripts
// keep no state between frames: each row reads FrameCounter and globals.
//
// When a row fires (FrameCounter f):
//   At(n)                 f == n
//   Frames(a, b, ...)     f is one of up to six frames; Each(...) gives a value per frame
//   Every(a, b, k)        a <= f <= b and f % k == 0   (the tables' "a..b every k")
//   During(a, b)          a <= f <= b                   (plain window)
//   Below(n) / From(n)    f < n / f >= n                (open windows; From keeps
//                                                       acting through the stage clear)
//
// What a row does (builders below):
//   Spawns(when, spawn | group[, Each(...)])   SpawnEnemy per entry, follow-up writes
//   Call(when, routine[, a, b])                a named routine of the stage
//   Music(when, file[, level])                 stage music (level % of BgmVolume)
//   Fade(W[, last])                            W..W+100 (or ..last): volume (W+100-f)*BgmVolume/100
//   Warning(W)                                 warning sound + the 280-tile banner
//   Alarm(f, S)                                mid-boss alarm, fog source y S
//   Hold(from, to)                             timer hold: HitGauge += 1, HyperTimer += 1 if > 0
//   Arrive(when, arrival)                      boss or mid-boss arrival (Arrival below)
//
// Spawns. A Spawn is the fifteen SpawnEnemy arguments; a stage writes its
// templates with Template(...) in SpawnEnemy order and each row names the
// template and the arguments that differ (.X(), .Pos(), .Hp(), ...). Values
// that vary are Nums: a constant, Rnd(c, n) = c + rand() % n,
// RndDiv(c, n, d) = c + (rand() % n) / d (integer division), Lin(a, b) = a*f + b,
// Lvl(c, k) = c + k*Difficulty, EACH = the row's Each value for the matched
// frame. rand() is drawn per spawn in argument order speed, then x, then y.
// Follow-up writes go to the slot SpawnEnemy returned, and only when it
// succeeded:
//   .Params(p1, p2, p3)  groundX, groundY, variant
//   .Variant(v)          variant = v, and the spawn becomes the row's parent
//   .Carrier()           becomes the row's parent without writing anything
//   .Child()             variant = slot of the row's latest parent (400, a slot
//                        that is always free, when that parent found no room)
//   .Times(n, dx, dy)    n copies, the j-th moved by (j*dx, j*dy)
//
// Arrival: {alarm S or NO_ALARM, spawns before the phase, clear BossWork?,
// music file and level, the boss, its parts}. Order: alarm; before-spawns;
// BossWork cleared; boss music (free BgmChannel, load, play); EnterBossPhase;
// boss spawned, BossSlot = its slot (kept when the table is full); parts.
#pragma once

#include <cstdint>
#include <span>

#include "core/clock.h"
#include "enemies/enemy.h"

// ---- the shared operations -------------------------------------------------

// BossActive = 1, BossCuePlayed = 0: the gate closes until the boss clears it.
void EnterBossPhase();
void ClearBossWork();
// Stream_Load + Stream_Play looping into BgmChannel (the old channel freed).
void StartStageMusic(const char* file, int level = 100);
// W <= f <= W+100: volume (W + 100 - f) * BgmVolume / 100.
void MusicFadeStep(int w, int frame);
void BossWarning();
void MidBossAlarm(int fogSrcY);
void TimerHoldStep();

// ---- row notation ------------------------------------------------------------

enum class Form : uint8_t { Exact, List, Window, Periodic, Below, From };

struct When {
    Form form = Form::Exact;
    int a = 0, b = 0, k = 1;
    int frames[6] = {};
    int n = 0;
    // Index of the matched frame (0 unless a list), or -1 when the row does not fire.
    constexpr int Match(int f) const {
        switch (form) {
            case Form::Exact: return ::At(f, a) ? 0 : -1;
            case Form::List:
                for (int i = 0; i < n; ++i)
                    if (f == frames[i]) return i;
                return -1;
            case Form::Window: return ::During(f, a, b) ? 0 : -1;
            case Form::Periodic: return ::Every(f, a, b, k) ? 0 : -1;
            case Form::Below: return f < a ? 0 : -1;
            case Form::From: return f >= a ? 0 : -1;
        }
        return -1;
    }
};

constexpr When At(int n) { return When{Form::Exact, n}; }
constexpr When During(int from, int to) { return When{Form::Window, from, to}; }
constexpr When Every(int from, int to, int k) { return When{Form::Periodic, from, to, k}; }
constexpr When Below(int n) { return When{Form::Below, n}; }
constexpr When From(int n) { return When{Form::From, n}; }
template <typename... F>
constexpr When Frames(F... f) {
    static_assert(sizeof...(F) >= 1 && sizeof...(F) <= 6, "one to six frames");
    return When{Form::List, 0, 0, 1, {static_cast<int>(f)...}, static_cast<int>(sizeof...(F))};
}

// A spawn argument: c + perFrame*f + perLevel*Difficulty [+ (rand() % rnd) / div] or the row's Each value.
struct Num {
    float c = 0, perFrame = 0, perLevel = 0;
    int rnd = 0, div = 1;
    bool each = false;
    constexpr Num() = default;
    constexpr Num(float v) : c(v) {}
    constexpr Num(double v) : c(static_cast<float>(v)) {}
    constexpr Num(int v) : c(static_cast<float>(v)) {}
};
constexpr Num Rnd(float c, int n) {
    Num v(c);
    v.rnd = n;
    return v;
}
constexpr Num RndDiv(float c, int n, int d) {
    Num v(c);
    v.rnd = n;
    v.div = d;
    return v;
}
constexpr Num Lin(float perFrame, float c) {
    Num v(c);
    v.perFrame = perFrame;
    return v;
}
constexpr Num Lvl(float c, float perLevel) {
    Num v(c);
    v.perLevel = perLevel;
    return v;
}
inline constexpr Num EACH = [] {
    Num v;
    v.each = true;
    return v;
}();

struct EachValues {
    float v[6] = {};
};
template <typename... V>
constexpr EachValues Each(V... v) {
    static_assert(sizeof...(V) >= 1 && sizeof...(V) <= 6, "one to six values");
    return EachValues{{static_cast<float>(v)...}};
}

enum class Link : uint8_t { None, Params, Variant, Carrier, Child };

struct Spawn {
    int sheet = 0;
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    Num x, y;
    float hScale = 1, vScale = 1;
    Num heading;
    float depth = 0;
    Num speed;
    int type = 0;
    Num hp;
    int alpha = 255;
    Link link = Link::None;
    float p1 = 0, p2 = 0, p3 = 0;
    int times = 1;
    float dx = 0, dy = 0;

    constexpr Spawn X(Num v) const {
        Spawn s = *this;
        s.x = v;
        return s;
    }
    constexpr Spawn Y(Num v) const {
        Spawn s = *this;
        s.y = v;
        return s;
    }
    constexpr Spawn Pos(Num px, Num py) const {
        Spawn s = *this;
        s.x = px;
        s.y = py;
        return s;
    }
    constexpr Spawn Heading(Num v) const {
        Spawn s = *this;
        s.heading = v;
        return s;
    }
    constexpr Spawn Speed(Num v) const {
        Spawn s = *this;
        s.speed = v;
        return s;
    }
    constexpr Spawn Hp(Num v) const {
        Spawn s = *this;
        s.hp = v;
        return s;
    }
    constexpr Spawn Alpha(int v) const {
        Spawn s = *this;
        s.alpha = v;
        return s;
    }
    constexpr Spawn Scale(float h, float v) const {
        Spawn s = *this;
        s.hScale = h;
        s.vScale = v;
        return s;
    }
    constexpr Spawn Params(float a, float b, float c) const {
        Spawn s = *this;
        s.link = Link::Params;
        s.p1 = a;
        s.p2 = b;
        s.p3 = c;
        return s;
    }
    constexpr Spawn Variant(float v) const {
        Spawn s = *this;
        s.link = Link::Variant;
        s.p3 = v;
        return s;
    }
    constexpr Spawn Carrier() const {
        Spawn s = *this;
        s.link = Link::Carrier;
        return s;
    }
    constexpr Spawn Child() const {
        Spawn s = *this;
        s.link = Link::Child;
        return s;
    }
    constexpr Spawn Times(int n, float stepX, float stepY) const {
        Spawn s = *this;
        s.times = n;
        s.dx = stepX;
        s.dy = stepY;
        return s;
    }
};

// A template in SpawnEnemy's argument order.
constexpr Spawn Template(int sheet, float srcX, float srcY, float srcW, float srcH, Num x, Num y, float hScale,
                         float vScale, Num heading, float depth, Num speed, int type, Num hp, int alpha) {
    Spawn s;
    s.sheet = sheet;
    s.srcX = srcX;
    s.srcY = srcY;
    s.srcW = srcW;
    s.srcH = srcH;
    s.x = x;
    s.y = y;
    s.hScale = hScale;
    s.vScale = vScale;
    s.heading = heading;
    s.depth = depth;
    s.speed = speed;
    s.type = type;
    s.hp = hp;
    s.alpha = alpha;
    return s;
}

constexpr int NO_ALARM = -1000000;

struct Arrival {
    int alarmS = NO_ALARM;
    std::span<const Spawn> before = {};
    bool clearWork = false;
    const char* music = nullptr;
    int musicLevel = 100;
    Spawn boss = {};
    std::span<const Spawn> parts = {};
};

struct Row;
using Routine = void (*)(const Row& row, int match);

struct Row {
    When when;
    Routine run = nullptr;
    std::span<const Spawn> spawns = {};
    Spawn one = {};
    const Arrival* arrival = nullptr;
    void (*plain)() = nullptr;
    void (*withArgs)(float, float) = nullptr;
    float a = 0, b = 0;
    const char* file = nullptr;
    EachValues each = {};
};

// Row routines (the builders point rows at them).
void RunSpawns(const Row& row, int match);
void RunPlain(const Row& row, int match);
void RunWithArgs(const Row& row, int match);
void RunMusic(const Row& row, int match);
void RunFade(const Row& row, int match);
void RunWarning(const Row& row, int match);
void RunAlarm(const Row& row, int match);
void RunHold(const Row& row, int match);
void RunArrival(const Row& row, int match);

constexpr Row Spawns(When w, const Spawn& s, EachValues each = {}) {
    Row r{w, RunSpawns};
    r.one = s;
    r.each = each;
    return r;
}
constexpr Row Spawns(When w, std::span<const Spawn> group, EachValues each = {}) {
    Row r{w, RunSpawns};
    r.spawns = group;
    r.each = each;
    return r;
}
constexpr Row Call(When w, void (*routine)()) {
    Row r{w, RunPlain};
    r.plain = routine;
    return r;
}
constexpr Row Call(When w, void (*routine)(float, float), float a, float b = 0) {
    Row r{w, RunWithArgs};
    r.withArgs = routine;
    r.a = a;
    r.b = b;
    return r;
}
constexpr Row Music(When w, const char* file, int level = 100) {
    Row r{w, RunMusic};
    r.file = file;
    r.a = static_cast<float>(level);
    return r;
}
constexpr Row Fade(int w, int last) {
    Row r{During(w, last), RunFade};
    r.a = static_cast<float>(w);
    return r;
}
constexpr Row Fade(int w) { return Fade(w, w + 100); }
constexpr Row Warning(int w) { return Row{At(w), RunWarning}; }
constexpr Row Alarm(int frame, int fogSrcY) {
    Row r{At(frame), RunAlarm};
    r.a = static_cast<float>(fogSrcY);
    return r;
}
constexpr Row Hold(int from, int to) { return Row{During(from, to), RunHold}; }
constexpr Row Arrive(When w, const Arrival& arrival) {
    Row r{w, RunArrival};
    r.arrival = &arrival;
    return r;
}

// ---- a stage -----------------------------------------------------------------

using Rows = std::span<const Row>;

struct MusicLoop {
    float from = 0, to = 0, jumpTo = 0;
    bool (*open)() = nullptr;  // nullptr: the stage has no loop jump
};
// The usual condition of the loop jump: no boss on screen.
bool NoBossActive();

struct StageRecord {
    void (*scene)() = nullptr;     // frame -62
    void (*backdrop)() = nullptr;  // flat backdrop, every frame, after the combo gauge drains
    Rows continuous = {}, ungated = {}, gated = {}, tail = {};
    MusicLoop loop = {};
};

void RunTimeline(const StageRecord& stage);
// The rows of one table that fire on frame f, in order (used by RunTimeline).
void RunRows(Rows rows, int f);
// Spawns one entry (all its Times copies); returns the last slot filled or -1.
// parent: the row's latest parent slot, updated by .Variant / .Carrier entries.
// The parent of a row whose parent found no room: slot 400, never filled.
constexpr float NO_PARENT = static_cast<float>(ENEMY_SLOTS - 1);
int SpawnEntry(const Spawn& s, int f, float eachValue, float& parent);

// Continuous-update routines shared by the stages (Call(window, routine, step)).
void AddYaw(float step, float unused);
void AddPitch(float step, float unused);
void AddScroll(float step, float unused);
