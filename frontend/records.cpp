// The records screen and the name entry, drawn in the font over the title's
// backdrop like the practice menu, with the logo art lifted out of the way.
#include "frontend/records.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/menu_state.h"
#include "core/records.h"
#include "core/resources.h"
#include "core/shell_calls.h"
#include "core/state.h"
#include "gfx/font.h"

namespace {

constexpr float TEXT_DEPTH = 0.04f;
constexpr float LOGO_LIFT = 330.0f, LIFT_STEP = 30.0f;
constexpr uint32_t HIGHLIGHT = 0xFFFFE060;
const char* const DIFFICULTY_NAMES[RECORD_DIFFICULTIES] = {"EASY", "NORMAL", "HARD"};
constexpr int KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_MINUS = 189, KEY_PERIOD = 190;

void Text(const char* text, float x, float y, uint32_t colour) {
    DrawFontText(TextFont, text, x + 2, y + 2, 0xC0000000, TEXT_DEPTH + 0.001f);
    DrawFontText(TextFont, text, x, y, colour, TEXT_DEPTH);
}

void Centred(const char* text, float y, uint32_t colour) { Text(text, 320 - FontTextWidth(TextFont, text) / 2, y, colour); }

void Right(const char* text, float x, float y, uint32_t colour) { Text(text, x - FontTextWidth(TextFont, text), y, colour); }

void Wrap(int& value, int count, int delta) { value = ((value + delta) % count + count) % count; }

const char* StageText(int stage, char (&out)[16]) {
    if (stage == RECORD_STAGE_CLEARED)
        std::snprintf(out, sizeof out, "ALL");
    else
        std::snprintf(out, sizeof out, "%d", stage);
    return out;
}

// Long notices are cut at a space into lines that fit the screen.
void DrawNotice(float y) {
    const char* rest = RecordsNotice.text;
    char line[sizeof RecordsNotice.text];
    while (*rest) {
        size_t cut = std::strlen(rest);
        for (;;) {
            std::memcpy(line, rest, cut);
            line[cut] = 0;
            if (FontTextWidth(TextFont, line) <= 560) break;
            size_t space = cut - 1;
            while (space > 0 && rest[space] != ' ') --space;
            if (space == 0) break;
            cut = space;
        }
        Centred(line, y, 0xFFFF9080);
        rest += cut;
        while (*rest == ' ') ++rest;
        y += 20;
    }
}

void DrawTable() {
    char title[48];
    std::snprintf(title, sizeof title, "RECORDS   < %s >", DIFFICULTY_NAMES[RecordsDifficulty]);
    Centred(title, 62, MENU_WHITE);
    const float y0 = 96;
    Text("NAME", 96, y0, MENU_FAINT);
    Right("SCORE", 372, y0, MENU_FAINT);
    Right("STAGE", 440, y0, MENU_FAINT);
    Right("COMBO", 508, y0, MENU_FAINT);
    const int count = Records.count[RecordsDifficulty];
    if (count == 0) Centred("NO RECORDS YET", 200, MENU_FAINT);
    char text[48], stage[16];
    for (int i = 0; i < count; ++i) {
        const RecordRow& r = Records.rows[RecordsDifficulty][i];
        const float y = y0 + 26 + 24.0f * i;
        uint32_t colour = i == RecordsCursor ? MENU_WHITE : MENU_FAINT;
        if (i == RecordsHighlight) colour = HIGHLIGHT;
        std::snprintf(text, sizeof text, "%d", i + 1);
        Right(text, 84, y, colour);
        Text(r.name[0] ? r.name : "--------", 96, y, colour);
        std::snprintf(text, sizeof text, "%" PRId64, r.score);
        Right(text, 372, y, colour);
        Right(StageText(r.stage, stage), 440, y, colour);
        std::snprintf(text, sizeof text, "%d", r.maxCombo);
        Right(text, 508, y, colour);
        Text(r.date, 520, y, colour);
        if (i == RecordsCursor && r.replay[0]) Text(">", 70, y, colour);
    }
}

// The keys that type a letter of a name, in the order of their bits.
int TypingKey(int i) {
    if (i < 26) return 'A' + i;
    if (i < 36) return '0' + (i - 26);
    return i == 36 ? KEY_PERIOD : KEY_MINUS;
}
constexpr int TYPING_KEYS = 38;
char TypedLetter(int i) { return i < 36 ? static_cast<char>(TypingKey(i)) : i == 36 ? '.' : '-'; }

// A key bound to one of the game's actions acts as that action, never as a letter.
bool BoundToALatch(int key) {
    for (int latch = 1; latch <= 6; ++latch)
        if (LatchBoundKey(latch) == key) return true;
    return false;
}

bool KeyDown(int key) { return EngineInterface->Input_GetKeyState(key); }

// The letter typed this frame, 0 for none; backspace gives '\b'.
char TakeTypedKey() {
    char typed = 0;
    for (int i = 0; i <= TYPING_KEYS; ++i) {
        const int key = i == TYPING_KEYS ? KEY_BACKSPACE : TypingKey(i);
        const uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
        const bool down = KeyDown(key) && !BoundToALatch(key);
        const bool was = RecordName.keysHeld[i / 8] & bit;
        RecordName.keysHeld[i / 8] = static_cast<uint8_t>(down ? RecordName.keysHeld[i / 8] | bit
                                                               : RecordName.keysHeld[i / 8] & ~bit);
        if (down && !was && !typed) typed = i == TYPING_KEYS ? '\b' : TypedLetter(i);
    }
    return typed;
}

void StepLetter(int delta) {
    NameEntry& n = RecordName;
    if (n.cursor >= NAME_ENTRY_END) return;
    const int letters = static_cast<int>(std::strlen(RECORD_NAME_LETTERS));
    if (n.cursor >= n.length) {
        n.cursor = n.length;
        n.letters[n.length++] = RECORD_NAME_LETTERS[delta > 0 ? 0 : letters - 1];
        return;
    }
    int at = static_cast<int>(std::strchr(RECORD_NAME_LETTERS, n.letters[n.cursor]) - RECORD_NAME_LETTERS);
    Wrap(at, letters, delta);
    n.letters[n.cursor] = RECORD_NAME_LETTERS[at];
}

void Type(char letter) {
    NameEntry& n = RecordName;
    if (letter == '\b') {
        if (n.length > 0) n.letters[--n.length] = 0;
        n.cursor = n.length;
        return;
    }
    if (n.cursor >= NAME_ENTRY_END) return;
    if (n.cursor >= n.length) n.cursor = n.length++;
    n.letters[n.cursor++] = letter;
}

// Forward: to the next letter, or from an empty place to END.
void Forward() {
    NameEntry& n = RecordName;
    if (n.cursor < n.length && n.cursor < NAME_ENTRY_END)
        n.cursor += 1;
    else
        n.cursor = NAME_ENTRY_END;
}

void Back() {
    NameEntry& n = RecordName;
    if (n.cursor >= NAME_ENTRY_END) n.cursor = n.length < NAME_ENTRY_END ? n.length : NAME_ENTRY_END - 1;
    else if (n.cursor > 0) n.cursor -= 1;
}

void FinishName() {
    CommitPendingRecord();
    GameMode = MODE_RECORDS;
    HoldLatches(LATCH_CANCEL, LATCH_RIGHT);
}

void DrawNameEntry() {
    const NameEntry& n = RecordName;
    Centred("NEW RECORD", 96, HIGHLIGHT);
    char text[96], stage[16];
    std::snprintf(text, sizeof text, "%s   SCORE %" PRId64 "   STAGE %s", DIFFICULTY_NAMES[RecordPending.difficulty],
                  RecordPending.row.score, StageText(RecordPending.row.stage, stage));
    Centred(text, 128, MENU_WHITE);
    Centred("ENTER YOUR NAME", 176, MENU_FAINT);
    constexpr float SLOT = 28, LEFT = 320 - SLOT * (RECORD_NAME_MAX + 2) / 2;
    for (int i = 0; i < RECORD_NAME_MAX; ++i) {
        const char letter[2] = {i < n.length ? n.letters[i] : '_', 0};
        const uint32_t colour = i == n.cursor ? HIGHLIGHT : MENU_WHITE;
        Text(letter, LEFT + SLOT * i + 8, 216, colour);
        if (i == n.cursor) Text("^", LEFT + SLOT * i + 8, 240, colour);
    }
    Text("END", LEFT + SLOT * RECORD_NAME_MAX + 8, 216, n.cursor == NAME_ENTRY_END ? HIGHLIGHT : MENU_FAINT);
    Centred("UP/DOWN  LETTER     LEFT/RIGHT  MOVE", 300, MENU_FAINT);
    Centred("SHOT  NEXT     BOMB  BACK     OR TYPE THE NAME", 322, MENU_FAINT);
    Centred("ENTER  DONE", 344, MENU_FAINT);
}

}  // namespace

float RecordsLogoLift() {
    const bool up = GameMode == MODE_RECORDS || GameMode == MODE_NAME_ENTRY;
    if (up && RecordsLift < LOGO_LIFT) RecordsLift += LIFT_STEP;
    if (!up && RecordsLift > 0) RecordsLift -= LIFT_STEP;
    return RecordsLift;
}

void OpenRecordsScreen() {
    GameMode = MODE_RECORDS;
    RecordsCursor = 0;
    RecordsHighlight = -1;
}

void OpenNameEntry() {
    RecordName = NameEntry{};
    // Keys still down from the game type nothing until they are let go.
    TakeTypedKey();
    GameMode = MODE_NAME_ENTRY;
    HoldLatches(LATCH_CANCEL, LATCH_RIGHT);
}

void RecordsScreenFrame() {
    const int count = Records.count[RecordsDifficulty];
    if (GameWindowInFront()) {
        const int delta = MenuPress(LATCH_RIGHT) ? 1 : MenuPress(LATCH_LEFT) ? -1 : 0;
        if (delta) {
            Wrap(RecordsDifficulty, RECORD_DIFFICULTIES, delta);
            RecordsCursor = 0;
            RecordsHighlight = -1;
        }
        if (MenuPress(LATCH_DOWN) && count > 0) Wrap(RecordsCursor, count, 1);
        if (MenuPress(LATCH_UP) && count > 0) Wrap(RecordsCursor, count, -1);
    }
    DrawTable();
    DrawNotice(392);
    Centred("LEFT/RIGHT  DIFFICULTY     ENTER  WATCH     ESC  BACK", 444, MENU_FAINT);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) {
        // The notice has been seen.
        RecordsNotice = RecordsNoticeText{};
        RecordsHighlight = -1;
        GameMode = MODE_TITLE;
        MenuCursor = 3;
        CursorY = 36 * 3;
        return;
    }
    if (MenuPress(LATCH_CONFIRM) && RecordsCursor < Records.count[RecordsDifficulty]) {
        const RecordRow& r = Records.rows[RecordsDifficulty][RecordsCursor];
        if (r.replay[0]) Shell.WatchReplay(r.replay);
    }
}

void NameEntryFrame() {
    if (GameWindowInFront()) {
        // Every latch is read each frame, so a key that also types acts once.
        const bool up = MenuPress(LATCH_UP), down = MenuPress(LATCH_DOWN);
        const bool left = MenuPress(LATCH_LEFT), right = MenuPress(LATCH_RIGHT);
        const bool confirm = MenuPress(LATCH_CONFIRM), cancel = MenuPress(LATCH_CANCEL);
        const char typed = TakeTypedKey();
        if (typed) {
            Type(typed);
        } else if (confirm && (KeyDown(KEY_ENTER) || RecordName.cursor == NAME_ENTRY_END)) {
            DrawNameEntry();
            FinishName();
            return;
        } else {
            if (up) StepLetter(1);
            if (down) StepLetter(-1);
            if (right || confirm) Forward();
            if (left || cancel) Back();
        }
    }
    DrawNameEntry();
}
