// Replays: a game is recorded from the moment it begins as the values it
// began with, its seeds, the input it read each frame and a hash now and then;
// playback brings the program to the same beginning through the title's own
// menus, puts the values back and feeds the input, checking every hash.
#include "shell/replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/angles.h"
#include "core/menu_state.h"
#include "core/practice.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/statehash.h"
#include "engine/platform.h"
#include "shell/game_state.h"

#ifndef KESTRELUNE_VERSION
#error "KESTRELUNE_VERSION must be set by the build"
#endif

const char* const REPLAY_FOLDER = "replays";

namespace {

// 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB. It limits what playback reads, not what a
// recording writes.
constexpr size_t MAX_REPLAY_BYTES = 64u << 20;
constexpr int KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_DOWN = 40;

// The frame number stays 0 from BeginRecording until the next ReplayFrameStart. In that gap the
// seed and high score go into the replay's own fields; a later seed becomes an event. The enabled
// flag only decides whether a new recording may begin and does not stop one under way.
struct Recorder {
    bool enabled = true;
    bool active = false;
    uint8_t aids = 0;
    Replay replay;
    InputState last;
    uint32_t frame = 0;
    std::string lastSaved;
    uint64_t lastSavedHash = 0;
};
Recorder recorder;

// A playback moves from Off through ToGameStart and Playing to Over, though it can reach Over
// early. Over keeps the result readable until StopReplayPlayback, and no recording begins before
// the phase is Off again.
enum class Phase { Off, ToGameStart, Playing, Over };
struct Player {
    Phase phase = Phase::Off;
    Replay replay;
    // Positions in the replay's event and check lists; they only move forward during a playback.
    size_t nextEvent = 0, nextCheck = 0;
    InputState input;
    uint32_t frame = 0;
    uint32_t pendingSeed = 0;
    bool seedPending = false;
    int menuTick = 0;
    bool ok = false;
    bool recordingBefore = true;
    std::string message;
};
Player player;

// Start-up builds the angle tables by a rule; every other value is kept.
bool KeptInReplay(const StateGroup* group) { return group != &AngleState; }

// Recording and lookup both go through this walk, so a value that is left out when saving cannot
// be found when loading either.
template <typename Visit>
void ForEachValue(Visit&& visit) {
    for (const StateGroup* group : GameStateGroups()) {
        if (!KeptInReplay(group)) continue;
        for (int i = 0; i < group->count; ++i)
            if (group->vars[i].valueSize > 0) visit(group->vars[i]);
    }
}

// Returns null for an unknown name. The pointer refers to the entry in its group's own array, so
// it outlives the walk.
const StateVar* FindValue(const std::string& name) {
    const StateVar* found = nullptr;
    ForEachValue([&](const StateVar& var) {
        if (!found && name == var.name) found = &var;
    });
    return found;
}

// Keys are packed eight to a byte: key 27 is bit 3 of byte 3, and key 40 is bit 0 of byte 5.
bool KeyIn(const InputState& s, int key) { return (s.keys[key / 8] >> (key % 8)) & 1; }

void SetKey(InputState& s, int key, bool held) {
    const uint8_t bit = static_cast<uint8_t>(1u << (key % 8));
    s.keys[key / 8] = static_cast<uint8_t>(held ? s.keys[key / 8] | bit : s.keys[key / 8] & ~bit);
}

// Recorder and playback both start from this input, so a key already held when the game begins is
// recorded as a press on frame 1.
InputState StartInput() {
    InputState s;
    s.focused = true;
    return s;
}

void AddEvent(ReplayEventKind kind, uint32_t value) { recorder.replay.events.push_back({recorder.frame, kind, value}); }

// Only changes are stored: a key held for 100 frames costs one KeyDown and one KeyUp. Key 0 is not
// looked at.
void NoteInput(const InputState& now) {
    for (int key = 1; key < 256; ++key)
        if (KeyIn(now, key) != KeyIn(recorder.last, key))
            AddEvent(KeyIn(now, key) ? ReplayEventKind::KeyDown : ReplayEventKind::KeyUp, static_cast<uint32_t>(key));
    if (now.focused != recorder.last.focused)
        AddEvent(now.focused ? ReplayEventKind::FocusBack : ReplayEventKind::FocusLost, 0);
    recorder.last = now;
}

// The name carries the time, difficulty and ship, as in a name ending in -d1s2.klr. If that is
// taken, the next tries end in -d1s2-2.klr, -d1s2-3.klr and so on.
std::string ReplayName(const Replay& r) {
    const std::string base = std::string(REPLAY_FOLDER) + "/" + LocalTimeStamp() + "-d" + std::to_string(r.difficulty) +
                             "s" + std::to_string(r.ship);
    std::string name = base + ".klr";
    for (int n = 2; FileExists(name.c_str()) && n < 1000; ++n) name = base + "-" + std::to_string(n) + ".klr";
    return name;
}

// The newest REPLAYS_KEPT stay; replays kept for a reason live in a folder of
// their own, which this never enters.
void PruneReplays() {
    std::vector<std::string> replays;
    for (const std::string& name : ListFolderFiles(REPLAY_FOLDER)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".klr") == 0) replays.push_back(name);
        // What a save cut short by a crash left.
        if (name.find(".klr.tmp") != std::string::npos) RemoveFile(std::string(REPLAY_FOLDER) + "/" + name);
    }
    // With 23 replays and 20 kept, entries 0, 1 and 2 go. Adding to i instead of subtracting from
    // the size avoids unsigned wrap-around when there are fewer than 20. Files are removed from
    // the front, so keeping the newest relies on the listing giving the oldest first.
    for (size_t i = 0; i + REPLAYS_KEPT < replays.size(); ++i)
        RemoveFile(std::string(REPLAY_FOLDER) + "/" + replays[i]);
}

// Clearing lastSaved first means a failed save leaves it empty instead of naming an earlier game's
// file. The end hash is taken from the state as it stands now, so nothing may change the game
// between its last frame and this call.
void FinishRecording() {
    recorder.active = false;
    recorder.lastSaved.clear();
    Replay& r = recorder.replay;
    r.frames = recorder.frame;
    r.endHash = ComputeStateHash();
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    const std::string name = ReplayName(r);
    if (!MakeFolder(REPLAY_FOLDER) || !WriteFileAtomically(name, bytes.data(), bytes.size())) {
        PlatformLog("The replay of this game could not be saved to %s", name.c_str());
        return;
    }
    recorder.lastSaved = name;
    recorder.lastSavedHash = r.endHash;
    // Reached only after a successful write, so a failed save costs no older replay.
    PruneReplays();
}

// Runs before NewGame changes any setting, at the same point where playback copies the values
// back.
void BeginRecording() {
    Replay& r = recorder.replay;
    r = Replay{};
    // Room for 262,144 events up front, so the list seldom has to grow during play.
    r.events.reserve(1 << 18);
    r.gameVersion = KESTRELUNE_VERSION;
    r.buildId = ReplayBuildId();
    // These limited copies serve the file name and the scripted menus, where a difficulty of 5
    // would become 0. The unaltered variables are saved with the values below.
    r.difficulty = static_cast<uint8_t>(Difficulty < 0 || Difficulty > 2 ? 0 : Difficulty);
    r.ship = static_cast<uint8_t>(ShipType < 1 || ShipType > 3 ? 1 : ShipType);
    r.startStage = static_cast<uint8_t>(StartStage < 1 || StartStage > 6 ? 1 : StartStage);
    r.flags = static_cast<uint8_t>(recorder.aids | (PracticeStage > 0 ? REPLAY_PRACTICE : 0) |
                                   (PracticeBeginsAtBoss() ? REPLAY_AT_BOSS : 0));
    if (PracticeStage > 0) r.startStage = static_cast<uint8_t>(PracticeStage);
    r.autoBomb = static_cast<uint8_t>(AutoBombSetting == 1);
    r.startHiScore = HiScore;
    ForEachValue([&](const StateVar& var) {
        const auto* bytes = static_cast<const uint8_t*>(var.value);
        r.values.push_back({var.name, std::vector<uint8_t>(bytes, bytes + var.valueSize)});
    });
    recorder.frame = 0;
    recorder.last = StartInput();
    recorder.active = true;
}

// Only marks the playback as over and keeps its result. The fed input stays in place until
// StopReplayPlayback or ReplayShutDown withdraws it.
void StopPlayback(bool ok, const std::string& message) {
    player.phase = Phase::Over;
    player.ok = ok;
    player.message = message;
    PlatformLog("Replay: %s", message.c_str());
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// The title's menus, pressed as a player would: the key for the next step
// on one frame, nothing the next, so every latch sees a fresh press.
void FeedMenuInput() {
    InputState s = StartInput();
    // Odd ticks feed no key, which gives the release the latches wait for. With difficulty 2
    // recorded and the cursor on 0, ticks 2 and 4 press Down and tick 6 presses Enter, if each
    // press moves one row.
    if (++player.menuTick % 2 == 0 && FrameCounter > 200) {
        int key = 0;
        // Ships are stored as 1 to 3, while the menu rows count from 0.
        const int ship = player.replay.ship - 1;
        const bool practice = player.replay.flags & REPLAY_PRACTICE;
        if (GameMode == MODE_TITLE)
            key = MenuCursor != (practice ? 1 : 0) ? KEY_DOWN : KEY_ENTER;
        else if (GameMode == MODE_PRACTICE && practice)
            key = KEY_ENTER;
        else if (GameMode == MODE_DIFFICULTY)
            key = MenuCursor != player.replay.difficulty ? KEY_DOWN : KEY_ENTER;
        else if (GameMode == MODE_SHIP)
            key = MenuCursor != ship ? KEY_DOWN : KEY_ENTER;
        else if (GameMode <= MODE_FRONT_END_LAST)
            key = KEY_ESCAPE;
        if (key) SetKey(s, key, true);
    }
    player.input = s;
    ReplayInputState(&player.input);
}

// The frame is counted before its events are applied, just as ReplayFrameStart counts before it
// notes input, so both sides number frames alike. The input is kept from frame to frame, since the
// events hold only changes.
void FeedRecordedInput() {
    player.frame += 1;
    const auto& events = player.replay.events;
    for (; player.nextEvent < events.size() && events[player.nextEvent].frame <= player.frame; ++player.nextEvent) {
        const ReplayEvent& e = events[player.nextEvent];
        switch (e.kind) {
            case ReplayEventKind::KeyDown: SetKey(player.input, static_cast<int>(e.value), true); break;
            case ReplayEventKind::KeyUp: SetKey(player.input, static_cast<int>(e.value), false); break;
            case ReplayEventKind::FocusLost: player.input.focused = false; break;
            case ReplayEventKind::FocusBack: player.input.focused = true; break;
            case ReplayEventKind::Seed:
                // The seed waits here because events are fed at the start of the frame, before the
                // restart that will ask for it through ReplayGameSeed.
                player.pendingSeed = e.value;
                player.seedPending = true;
                break;
        }
    }
    ReplayInputState(&player.input);
}

// Works only on frames that have a recorded check or are the last. On the others it just makes
// sure that the game has not fallen back to the front end ahead of the recording.
void CheckPlayback() {
    const Replay& r = player.replay;
    const uint32_t f = player.frame;
    const bool checkDue = player.nextCheck < r.checks.size() && r.checks[player.nextCheck].frame == f;
    if (!checkDue && f != r.frames) {
        if (GameMode <= MODE_FRONT_END_LAST)
            StopPlayback(false, "the game ended at frame " + std::to_string(f) + ", but the replay goes on to frame " +
                                    std::to_string(r.frames) +
                                    ": it does not reproduce (another build, or a damaged file)");
        return;
    }
    const uint64_t now = ComputeStateHash();
    // If a check falls on the last frame, its hash is compared first and the end hash separately
    // below; both must match for the playback to succeed.
    const uint64_t expected = checkDue ? r.checks[player.nextCheck].hash : r.endHash;
    if (checkDue) ++player.nextCheck;
    if (now != expected && (checkDue || f == r.frames)) {
        StopPlayback(false, "the replay no longer reproduces at frame " + std::to_string(f) + " (state hash " +
                                Hex(now) + ", recorded " + Hex(expected) + "): another build, or a damaged file");
        return;
    }
    if (f == r.frames) {
        if (now != r.endHash)
            StopPlayback(false, "the replay no longer reproduces at its last frame " + std::to_string(f));
        else
            StopPlayback(true, "the replay ended at frame " + std::to_string(f) + ", as recorded");
    }
}

}  // namespace

const char* GameVersion() { return KESTRELUNE_VERSION; }

// Digests the names and sizes of all state variables, in list order, and not their values.
// Renaming, resizing or reordering one therefore changes the id, and older replays are refused. A
// change to game logic alone does not show here. The first 12 hex digits kept hold 48 bits.
std::string ReplayBuildId() {
    StateHasher h;
    for (const StateGroup* group : GameStateGroups())
        for (int i = 0; i < group->count; ++i) {
            const StateVar& var = group->vars[i];
            h.Bytes(var.name, std::strlen(var.name));
            h.Add(static_cast<uint64_t>(var.valueSize));
        }
    return Hex(h.value).substr(0, 12);
}

void SetReplayAids(uint8_t flags) { recorder.aids = flags; }
void SetReplayRecording(bool on) { recorder.enabled = on; }
const std::string& LastSavedReplay() { return recorder.lastSaved; }
uint64_t LastSavedReplayHash() { return recorder.lastSavedHash; }

// Playback copies without checking the lookup, because StartReplayPlayback has already confirmed
// that each name exists with the same size. The practice stage and boss flag are set after the
// copy so that they win over it.
void ReplayGameBegins() {
    if (player.phase == Phase::ToGameStart) {
        // The values the recorded game began with, over the ones the menus left.
        for (const ReplayValue& v : player.replay.values)
            std::memcpy(FindValue(v.name)->value, v.bytes.data(), v.bytes.size());
        // The stage of a practice game, whatever this folder's practice record allows.
        PracticeStage = (player.replay.flags & REPLAY_PRACTICE) ? player.replay.startStage : 0;
        PracticeAtBoss = (player.replay.flags & REPLAY_AT_BOSS) != 0;
        player.phase = Phase::Playing;
        player.frame = 0;
        player.input = StartInput();
        return;
    }
    // An active recording is left running, so a restart from the pause menu stays within the same
    // replay.
    if (player.phase != Phase::Off || !recorder.enabled || recorder.active) return;
    BeginRecording();
}

// Playback returns the recorded score whatever the local records table holds; a different best
// would otherwise give HiScore another value than in the recorded game.
int64_t ReplayGameHiScore(int64_t best) {
    if (player.phase == Phase::Playing) return player.replay.startHiScore;
    if (recorder.active && recorder.frame == 0) recorder.replay.startHiScore = best;
    return best;
}

bool ReplayRecordingPlainGame() { return recorder.active && recorder.aids == 0; }

// The first request, at frame 0, uses the replay's own seed field; later ones are restarts. A
// restart recorded at frame 500 leaves a Seed event for that frame, and playback hands it over
// once when its own restart asks.
uint32_t ReplayGameSeed(uint32_t clockSeed) {
    if (player.phase == Phase::Playing) {
        if (player.frame == 0) return player.replay.seed;
        if (player.seedPending) {
            player.seedPending = false;
            return player.pendingSeed;
        }
        // A restart with no seed waiting means the playback has already parted from the recording,
        // so it is stopped and the clock seed is used.
        StopPlayback(false, "the game restarted at frame " + std::to_string(player.frame) +
                                " where the replay has no restart: it does not reproduce");
        return clockSeed;
    }
    if (recorder.active) {
        if (recorder.frame == 0)
            recorder.replay.seed = clockSeed;
        else
            AddEvent(ReplayEventKind::Seed, clockSeed);
    }
    return clockSeed;
}

// Must run before the frame's input is used. The frame in which a game begins has already passed
// this point, so frame 1 is the next one for recorder and playback alike.
void ReplayFrameStart() {
    if (recorder.active) {
        recorder.frame += 1;
        NoteInput(CaptureInputState());
    }
    if (player.phase == Phase::ToGameStart) FeedMenuInput();
    if (player.phase == Phase::Playing) FeedRecordedInput();
}

// The periodic check is added before the recording may finish, so one that falls on the last frame
// still reaches the file. Any front-end mode counts as the end of the game.
void ReplayFrameEnd() {
    if (recorder.active) {
        if (recorder.frame > 0 && recorder.frame % REPLAY_CHECK_PERIOD == 0)
            recorder.replay.checks.push_back({recorder.frame, ComputeStateHash()});
        if (GameMode <= MODE_FRONT_END_LAST) FinishRecording();
    }
    if (player.phase == Phase::Playing) CheckPlayback();
}

// Saves an unfinished recording and gives a playback cut short a failure message. One that is
// already over keeps its result.
void ReplayShutDown() {
    if (recorder.active) FinishRecording();
    if (player.phase == Phase::ToGameStart) StopPlayback(false, "the program ended before the replay's game began");
    if (player.phase == Phase::Playing)
        StopPlayback(false, "the program ended at frame " + std::to_string(player.frame) + " of " +
                                std::to_string(player.replay.frames));
    ReplayInputState(nullptr);
}

// The running player is replaced only after every test has passed, so a refused file leaves it
// untouched and puts the reason in why.
bool StartReplayPlayback(const std::string& path, bool allowAids, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, MAX_REPLAY_BYTES)) {
        why = "cannot read " + path + " (missing, not a file, or over 64 MiB)";
        return false;
    }
    Replay r;
    if (!DecodeReplay(bytes.data(), bytes.size(), r, why)) return false;
    if (r.gameVersion != KESTRELUNE_VERSION || r.buildId != ReplayBuildId()) {
        why = "recorded by another build (Kestrelune " + r.gameVersion + " build " + r.buildId + "; this is " +
              KESTRELUNE_VERSION + " build " + ReplayBuildId() + ")";
        return false;
    }
    if ((r.flags & REPLAY_KEEP_LIVES) && !allowAids) {
        why = "recorded with the runner's keep-lives aid: play it with kestrelune-replay --replay";
        return false;
    }
    // Names and sizes are checked here, before any value is written, so a mismatch cannot leave
    // the settings half replaced.
    for (const ReplayValue& v : r.values) {
        const StateVar* var = FindValue(v.name);
        if (!var || var->valueSize != v.bytes.size()) {
            why = "recorded by another build (its value " + v.name + " is not this build's)";
            return false;
        }
    }
    player = Player{};
    player.replay = std::move(r);
    player.phase = Phase::ToGameStart;
    player.recordingBefore = recorder.enabled;
    // Recording is off during playback so that the replayed game is not saved again;
    // StopReplayPlayback restores the earlier choice.
    recorder.enabled = false;
    PracticeRecordLocked = true;
    return true;
}

bool ReplayPlaying() { return player.phase == Phase::ToGameStart || player.phase == Phase::Playing; }
// Also drops the replay, the result and the message, so read those first. References from
// PlaybackReplay and ReplayPlaybackMessage then show the emptied values.
void StopReplayPlayback() {
    if (player.phase == Phase::Off) return;
    recorder.enabled = player.recordingBefore;
    player = Player{};
    PracticeRecordLocked = false;
    ReplayInputState(nullptr);
}

bool ReplayPlaybackOver() { return player.phase == Phase::Over; }
// Also false before a playback has ended, so it tells success from failure only once
// ReplayPlaybackOver is true.
bool ReplayPlaybackOk() { return player.ok; }
const std::string& ReplayPlaybackMessage() { return player.message; }
const Replay& PlaybackReplay() { return player.replay; }
int ReplayPlaybackFrame() { return static_cast<int>(player.frame); }
