// The practice record: stages reached and best scores, one line each:
//   reached DIFFICULTY STAGE
//   best DIFFICULTY STAGE SCORE
#include "core/practice.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/platform.h"

KL_DEFINE_STATE(PracticeState, PRACTICE_STATE)

int DifficultyEntry() {
    // The easy flag outranks Difficulty; a Difficulty outside 1..2 counts as entry 1.
    if (EasyFlag != 0) return 0;
    return Difficulty >= 1 && Difficulty <= 2 ? Difficulty : 1;
}

int PracticeReached(int difficulty) {
    if (difficulty < 0 || difficulty > 2) return 1;
    const int r = Practice.reached[difficulty];
    // A blank record holds 0, which reads as 1, so stage 1 counts as reached from the start.
    return r >= 1 && r <= 6 ? r : 1;
}

void LoadPracticeRecord() {
    Practice = PracticeRecord{};
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(PRACTICE_FILE_NAME, bytes, 64 * 1024)) return;
    const std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        // Without a final newline this passes the end of the text, which ends the loop.
        at = end + 1;
        ++lineNumber;
        int d = -1, s = -1;
        long long score = -1;
        char tail = 0;
        // The closing %c catches extra text: "reached 1 4" converts two fields and is taken,
        // "reached 1 4 x" converts three and is refused. The space before it skips a trailing
        // carriage return.
        if (std::sscanf(line.c_str(), "reached %d %d %c", &d, &s, &tail) == 2 && d >= 0 && d <= 2 && s >= 1 && s <= 6)
            Practice.reached[d] = s;
        else if (std::sscanf(line.c_str(), "best %d %d %lld %c", &d, &s, &score, &tail) == 3 && d >= 0 && d <= 2 &&
                 s >= 1 && s <= 6 && score >= 0)
            Practice.best[d][s] = score;
        else if (!line.empty() && line != "\r")
            PlatformLog("%s, line %d: not a practice line, left out", PRACTICE_FILE_NAME, lineNumber);
    }
}

void SavePracticeRecord() {
    std::string text;
    // The longest line, "best 2 6 " with a 19-digit score and a newline, takes 29 characters.
    char line[96];
    for (int d = 0; d < 3; ++d) {
        // Stage 1 is what a missing line reads as, so it is not written.
        if (Practice.reached[d] > 1) {
            std::snprintf(line, sizeof line, "reached %d %d\n", d, Practice.reached[d]);
            text += line;
        }
        for (int s = 1; s <= 6; ++s)
            if (Practice.best[d][s] > 0) {
                std::snprintf(line, sizeof line, "best %d %d %" PRId64 "\n", d, s, Practice.best[d][s]);
                text += line;
            }
    }
    if (!WriteFileAtomically(PRACTICE_FILE_NAME, reinterpret_cast<const uint8_t*>(text.data()), text.size()))
        PlatformLog("%s could not be written", PRACTICE_FILE_NAME);
}

void NotePracticeStageReached(int stage) {
    if (PracticeRecordLocked) return;
    const int d = DifficultyEntry();
    // A practice game never moves the mark, and a full game only moves it forward: with stage 3
    // reached, beginning stage 2 saves nothing.
    if (PracticeStage != 0 || stage < 1 || stage > 6 || stage <= PracticeReached(d)) return;
    Practice.reached[d] = stage;
    SavePracticeRecord();
}

void NotePracticeClear(int64_t score) {
    if (PracticeRecordLocked) return;
    const int d = DifficultyEntry();
    // The score must beat the stored one; an equal score, or 0 against an empty entry, writes
    // nothing.
    if (PracticeStage < 1 || PracticeStage > 6 || PracticeAtBoss || score <= Practice.best[d][PracticeStage]) return;
    Practice.best[d][PracticeStage] = score;
    SavePracticeRecord();
}

bool PracticeBeginsAtBoss() { return PracticeStage > 0 && PracticeAtBoss; }
