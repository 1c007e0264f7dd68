// Recording every game to a replay file, and playing one back: the frame
// loop and the lifecycle call in at fixed points of the frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/replay_file.h"

// The lifecycle's points. A new game asks for its seed here: a recording
// notes it, a playback hands back the recorded one (and, the first time, puts
// back the values the game began with).
void ReplayGameBegins();
uint32_t ReplayGameSeed(uint32_t clockSeed);
// The high score a new game starts with: a recording notes the table's best,
// a playback hands back the recorded one.
int64_t ReplayGameHiScore(int64_t best);
// A game is being recorded without the runner's aids (the kind the records take).
bool ReplayRecordingPlainGame();
// The frame loop's: the start of the render callback (before the input
// latches) and its end. Input is captured or fed at the start; hashes are
// taken and the game's end noticed at the end.
void ReplayFrameStart();
void ReplayFrameEnd();
// The program ends: a game being recorded is saved as it stands.
void ReplayShutDown();

// The runner's test aids, written into the next recording's flags.
void SetReplayAids(uint8_t flags);
// Recording on or off (on unless a tool turns it off).
void SetReplayRecording(bool on);
// The file the last recording went to, empty when none, and its end hash.
const std::string& LastSavedReplay();
uint64_t LastSavedReplayHash();
// The folder replays go to, in the working folder.
extern const char* const REPLAY_FOLDER;
constexpr int REPLAYS_KEPT = 20;

// Playback. Loading refuses a file that is damaged, of another format or of
// another build, with the reason in why; allowAids admits the runner's aids.
bool StartReplayPlayback(const std::string& path, bool allowAids, std::string& why);
bool ReplayPlaying();
// Ends a playback wherever it stands and records games again.
void StopReplayPlayback();
// Playback reached its end or stopped: ok tells which; the message says why.
bool ReplayPlaybackOver();
bool ReplayPlaybackOk();
const std::string& ReplayPlaybackMessage();
const Replay& PlaybackReplay();
int ReplayPlaybackFrame();
const char* GameVersion();
// The build's identity in a replay: a digest of the game's state lists.
std::string ReplayBuildId();
