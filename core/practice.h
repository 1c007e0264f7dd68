// Practice: one stage of a difficulty, chosen among those a full game has
// reached, with its own best score per stage. Kept in practice.txt beside
// the settings; none of it is in the game's digest.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

constexpr const char* PRACTICE_FILE_NAME = "practice.txt";

struct PracticeRecord {
    int reached[3];      // by difficulty entry 0..2: the furthest stage a full game began, 1..6
    int64_t best[3][7];  // by difficulty entry and stage 1..6 (0 unused): best cleared score
};

// clang-format off
#define PRACTICE_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                   \
    QUIET(int, PracticeStage, 0)      /* the stage a practice game plays; 0 a full game */    \
    QUIET(int, PracticeDifficulty, 1) /* the practice menu's choices */                       \
    QUIET(int, PracticeShip, 1)                                                               \
    QUIET(int, PracticeChoice, 1)                                                             \
    QUIET(bool, PracticeAtBoss, false) /* the practice game begins just before its boss */    \
    QUIET(PracticeRecord, Practice, {})                                                       \
    QUIET(bool, PracticeRecordLocked, false) /* a replay plays: the record is not the game's */
// clang-format on
KL_DECLARE_STATE(PracticeState, PRACTICE_STATE)

// The difficulty entry of the game in play (0 easy, 1, 2).
int DifficultyEntry();
// Reads practice.txt (a missing or damaged line reads as nothing reached).
void LoadPracticeRecord();
void SavePracticeRecord();
// A full game began a stage: it may now be practised.
void NotePracticeStageReached(int stage);
// A practice game cleared its stage with this score (a game begun at the
// boss is no stage's score and is not kept).
void NotePracticeClear(int64_t score);
int PracticeReached(int difficulty);
// Whether the game in play is a practice game begun at its boss.
bool PracticeBeginsAtBoss();
