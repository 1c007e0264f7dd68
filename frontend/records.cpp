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

// Runs two screens that share the text helpers here and are called once a frame according to
// GameMode. The records screen shows a pending notice first, otherwise the table of
// RecordsDifficulty, and can start a row's replay. The name entry edits RecordName through two
// inputs, the menu latches and directly typed keys, then FinishName commits the pending record and
// switches to the table. OpenNameEntry has to run before the first name entry frame, since it
// clears the old name and notes which keys are already down.
constexpr float TEXT_DEPTH = 0.04f;
// The lift is a whole number of steps, 330 / 30 = 11, so it stops exactly at 330 and at 0.
constexpr float LOGO_LIFT = 330.0f, LIFT_STEP = 30.0f;
constexpr uint32_t HIGHLIGHT = 0xFFFFE060;
// The play field's column between the frame's side panels.
constexpr float COLUMN_LEFT = 196, COLUMN_RIGHT = 448, ROWS_TOP = 128, ROW_STEP = 22;
const char* const DIFFICULTY_NAMES[RECORD_DIFFICULTIES] = {"EASY", "NORMAL", "HARD"};
constexpr int KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_MINUS = 189, KEY_PERIOD = 190;

void Text(const char* text, float x, float y, uint32_t colour) {
    // Shadow first and a little deeper, then the letters; both stay nearer than the screen frame
    // at 0.05.
    DrawFontText(TextFont, text, x + 2, y + 2, 0xC0000000, TEXT_DEPTH + 0.001f);
    DrawFontText(TextFont, text, x, y, colour, TEXT_DEPTH);
}

void Centred(const char* text, float y, uint32_t colour) {
    Text(text, 320 - FontTextWidth(TextFont, text) / 2, y, colour);
}

void Right(const char* text, float x, float y, uint32_t colour) {
    Text(text, x - FontTextWidth(TextFont, text), y, colour);
}

// Adding count before the second remainder keeps a step below zero in range: with count 5, 0 - 1
// gives -1, then 4. The count must be above 0, so callers check for an empty table first.
void Wrap(int& value, int count, int delta) { value = ((value + delta) % count + count) % count; }

// The text is written into the caller's array and returned from there, so it stays valid only as
// long as that array.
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
        // Tries all the remaining text first, then drops back one space at a time until the line
        // is no wider than the column, 252 pixels.
        size_t cut = std::strlen(rest);
        for (;;) {
            std::memcpy(line, rest, cut);
            line[cut] = 0;
            if (FontTextWidth(TextFont, line) <= COLUMN_RIGHT - COLUMN_LEFT) break;
            // Starts left of the current cut, so a retry never finds the same space again.
            size_t space = cut - 1;
            while (space > 0 && rest[space] != ' ') --space;
            // No space is left to cut at: a single word wider than the column is drawn whole,
            // which also keeps the loop from running forever.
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
    Centred("RECORDS", 58, MENU_WHITE);
    char text[48], stage[16];
    std::snprintf(text, sizeof text, "<  %s  >", DIFFICULTY_NAMES[RecordsDifficulty]);
    Centred(text, 82, HIGHLIGHT);
    Text("NAME", COLUMN_LEFT + 22, ROWS_TOP - 22, MENU_FAINT);
    Right("SCORE", COLUMN_RIGHT - 40, ROWS_TOP - 22, MENU_FAINT);
    Right("ST", COLUMN_RIGHT, ROWS_TOP - 22, MENU_FAINT);
    const int count = Records.count[RecordsDifficulty];
    if (count == 0) Centred("NO RECORDS YET", 200, MENU_FAINT);
    for (int i = 0; i < count; ++i) {
        const RecordRow& r = Records.rows[RecordsDifficulty][i];
        const float y = ROWS_TOP + ROW_STEP * i;
        uint32_t colour = i == RecordsCursor ? MENU_WHITE : MENU_FAINT;
        // The highlight wins over the cursor's white when both are on one row; -1 matches no row.
        if (i == RecordsHighlight) colour = HIGHLIGHT;
        std::snprintf(text, sizeof text, "%d", i + 1);
        Right(text, COLUMN_LEFT + 16, y, colour);
        Text(r.name[0] ? r.name : "--------", COLUMN_LEFT + 22, y, colour);
        std::snprintf(text, sizeof text, "%" PRId64, r.score);
        Right(text, COLUMN_RIGHT - 40, y, colour);
        Right(StageText(r.stage, stage), COLUMN_RIGHT, y, colour);
    }
    // The chosen row's details, under the table.
    if (RecordsCursor < count) {
        // Reached only when the cursor is below count, so an empty table shows no details.
        const RecordRow& r = Records.rows[RecordsDifficulty][RecordsCursor];
        std::snprintf(text, sizeof text, "COMBO %d   %s", r.maxCombo, r.date);
        Centred(text, ROWS_TOP + ROW_STEP * RECORD_ROWS + 6, MENU_WHITE);
        Centred(r.replay[0] ? "ENTER  WATCH REPLAY" : "NO REPLAY", ROWS_TOP + ROW_STEP * RECORD_ROWS + 28, MENU_FAINT);
    }
}

// The keys that type a letter of a name, in the order of their bits.
int TypingKey(int i) {
    // Key codes of letters and digits equal their ASCII capitals and digits, which lets
    // TypedLetter cast them straight to characters. Index 0 is A, 25 is Z, 26 is 0, 35 is 9; then
    // come the period and the minus.
    if (i < 26) return 'A' + i;
    if (i < 36) return '0' + (i - 26);
    return i == 36 ? KEY_PERIOD : KEY_MINUS;
}
// Backspace takes the index after these, 38, so keysHeld needs 39 bits, that is 5 bytes.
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
    // The loop never stops early: each key's held bit must be brought up to date even after a
    // letter is found. If A and B go down in the same frame, A is returned and B is only marked as
    // held, so it types nothing until pressed again.
    for (int i = 0; i <= TYPING_KEYS; ++i) {
        const int key = i == TYPING_KEYS ? KEY_BACKSPACE : TypingKey(i);
        // Index 10, for example, lives in byte 1 under bit 2.
        const uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
        const bool down = KeyDown(key) && !BoundToALatch(key);
        const bool was = RecordName.keysHeld[i / 8] & bit;
        RecordName.keysHeld[i / 8] =
            static_cast<uint8_t>(down ? RecordName.keysHeld[i / 8] | bit : RecordName.keysHeld[i / 8] & ~bit);
        // Only the change from up to down types, so a key kept down gives one letter.
        if (down && !was && !typed) typed = i == TYPING_KEYS ? '\b' : TypedLetter(i);
    }
    return typed;
}

// Changes the letter under the cursor to its neighbour in RECORD_NAME_LETTERS, wrapping at both
// ends. On an empty place it appends instead, starting from the first letter going up or the last
// going down. At END it does nothing.
void StepLetter(int delta) {
    NameEntry& n = RecordName;
    if (n.cursor >= NAME_ENTRY_END) return;
    const int letters = static_cast<int>(std::strlen(RECORD_NAME_LETTERS));
    if (n.cursor >= n.length) {
        n.cursor = n.length;
        n.letters[n.length++] = RECORD_NAME_LETTERS[delta > 0 ? 0 : letters - 1];
        return;
    }
    // Relies on each letter of the name being in RECORD_NAME_LETTERS, as strchr returns null
    // otherwise. A new typing key needs its letter in that list too.
    int at = static_cast<int>(std::strchr(RECORD_NAME_LETTERS, n.letters[n.cursor]) - RECORD_NAME_LETTERS);
    Wrap(at, letters, delta);
    n.letters[n.cursor] = RECORD_NAME_LETTERS[at];
}

void Type(char letter) {
    NameEntry& n = RecordName;
    if (letter == '\b') {
        // Backspace removes the last letter wherever the cursor is, then puts the cursor on the
        // freed place.
        if (n.length > 0) n.letters[--n.length] = 0;
        n.cursor = n.length;
        return;
    }
    if (n.cursor >= NAME_ENTRY_END) return;
    // Past the last letter, the name grows by one and the cursor goes to the new place. Inside the
    // name the letter is replaced, not inserted: X typed on the B of ABC gives AXC with the cursor
    // on C.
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

// From END this returns to the first empty place, or to the last letter when the name is full. At
// the first letter it stays put.
void Back() {
    NameEntry& n = RecordName;
    if (n.cursor >= NAME_ENTRY_END)
        n.cursor = n.length < NAME_ENTRY_END ? n.length : NAME_ENTRY_END - 1;
    else if (n.cursor > 0)
        n.cursor -= 1;
}

// Sets GameMode directly because OpenRecordsScreen would reset the row cursor and clear the
// highlight. The latches are held across the switch, since the confirm that ended the name would
// watch a replay on the next screen.
void FinishName() {
    CommitPendingRecord();
    GameMode = MODE_RECORDS;
    HoldLatches(LATCH_CANCEL, LATCH_RIGHT);
}

void DrawNameEntry() {
    const NameEntry& n = RecordName;
    Centred("NEW RECORD", 70, HIGHLIGHT);
    char text[96], stage[16];
    std::snprintf(text, sizeof text, "%s   STAGE %s", DIFFICULTY_NAMES[RecordPending.difficulty],
                  StageText(RecordPending.row.stage, stage));
    Centred(text, 104, MENU_WHITE);
    std::snprintf(text, sizeof text, "SCORE  %" PRId64, RecordPending.row.score);
    Centred(text, 128, MENU_WHITE);
    Centred("ENTER YOUR NAME", 178, MENU_FAINT);
    // Centres the row of letter places together with 40 pixels kept for the word END.
    constexpr float SLOT = 24, LEFT = 320 - (SLOT * RECORD_NAME_MAX + 40) / 2;
    for (int i = 0; i < RECORD_NAME_MAX; ++i) {
        const char letter[2] = {i < n.length ? n.letters[i] : '_', 0};
        const uint32_t colour = i == n.cursor ? HIGHLIGHT : MENU_WHITE;
        // Letters differ in width, so each is centred in its own 24 pixel place.
        const float x = LEFT + SLOT * i + (SLOT - FontTextWidth(TextFont, letter)) / 2;
        Text(letter, x, 214, colour);
        if (i == n.cursor) Text("^", LEFT + SLOT * i + (SLOT - FontTextWidth(TextFont, "^")) / 2, 238, colour);
    }
    Text("END", LEFT + SLOT * RECORD_NAME_MAX + 6, 214, n.cursor == NAME_ENTRY_END ? HIGHLIGHT : MENU_FAINT);
    const char* const HINTS[] = {"UP/DOWN  LETTER", "LEFT/RIGHT  MOVE", "SHOT  NEXT    BOMB  BACK", "OR TYPE IT",
                                 "ENTER  DONE"};
    float y = 290;
    for (const char* hint : HINTS) {
        Centred(hint, y, MENU_FAINT);
        y += 22;
    }
}

}  // namespace

// Moves the lift one step per call as well as returning it, so it should be called once a frame.
// It rises while either of these screens is up and sinks back in any other mode.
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
    // The reset also clears the held-key bits, so it must come before the keys already down are
    // read into them.
    RecordName = NameEntry{};
    // Keys still down from the game type nothing until they are let go.
    TakeTypedKey();
    GameMode = MODE_NAME_ENTRY;
    HoldLatches(LATCH_CANCEL, LATCH_RIGHT);
}

void RecordsScreenFrame() {
    // A notice stands in for the table until any key of the menu is pressed.
    if (RecordsNotice.text[0]) {
        DrawNotice(140);
        Centred("PRESS ANY KEY", 444, MENU_FAINT);
        bool pressed = false;
        // MenuPress stands on the left of the || so that it is called for every latch, even after
        // one has been found pressed.
        for (int latch = LATCH_CANCEL; latch <= LATCH_RIGHT; ++latch) pressed = MenuPress(latch) || pressed;
        if (pressed && GameWindowInFront()) RecordsNotice = RecordsNoticeText{};
        return;
    }
    const int count = Records.count[RecordsDifficulty];
    if (GameWindowInFront()) {
        const int delta = MenuPress(LATCH_RIGHT) ? 1 : MenuPress(LATCH_LEFT) ? -1 : 0;
        // Another table may have fewer rows, and the highlighted index belongs to the table being
        // left, so both are reset.
        if (delta) {
            Wrap(RecordsDifficulty, RECORD_DIFFICULTIES, delta);
            RecordsCursor = 0;
            RecordsHighlight = -1;
        }
        if (MenuPress(LATCH_DOWN) && count > 0) Wrap(RecordsCursor, count, 1);
        if (MenuPress(LATCH_UP) && count > 0) Wrap(RecordsCursor, count, -1);
    }
    DrawTable();
    Centred("ESC  BACK", 444, MENU_FAINT);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) {
        RecordsHighlight = -1;
        GameMode = MODE_TITLE;
        // Entry 3 of the main menu is the records; three label spacings put the strip there
        // already settled.
        MenuCursor = 3;
        CursorY = 36 * 3;
        return;
    }
    // The count is read again because left or right may have changed the table this frame; the
    // test also rules out an empty one.
    if (MenuPress(LATCH_CONFIRM) && RecordsCursor < Records.count[RecordsDifficulty]) {
        const RecordRow& r = Records.rows[RecordsDifficulty][RecordsCursor];
        if (r.replay[0]) Shell.WatchReplay(r.replay);
    }
}

// A typed letter takes precedence over the latches. Confirm ends the name only with Enter down or
// the cursor on END; from another key it moves forward like right, and cancel moves back instead
// of leaving the screen.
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
            // Drawn before leaving, so the frame that ends the entry still shows its text.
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
