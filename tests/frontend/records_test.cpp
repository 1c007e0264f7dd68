// The records screen from the title, and the name entry driven by keys: the
// menu keys, typed letters, the game's own keys and Enter.
#include <filesystem>

#include "core/menu_state.h"
#include "core/records.h"
#include "frontend/records.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

constexpr int VK_BACK = 8;

TEST_F(FrontEndTest, RecordsEntryOpensTheTableAndCancelComesBack) {
    MenuDown(3);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, MODE_RECORDS);
    EXPECT_EQ(RecordsDifficulty, 1);
    const int difficulties[] = {2, 0, 1};  // right wraps from HARD to EASY
    for (int expected : difficulties) {
        Press(VK_RIGHT);
        EXPECT_EQ(RecordsDifficulty, expected);
    }
    Press(VK_LEFT);
    EXPECT_EQ(RecordsDifficulty, 0);
    Press(VK_ESCAPE);
    EXPECT_EQ(GameMode, MODE_TITLE);
    EXPECT_EQ(MenuCursor, 3);
}

TEST_F(FrontEndTest, NameEntryTakesMenuKeysTypedLettersAndEnter) {
    NoteFullGameEnded(true, 2, 5000, 3, 42);
    ASSERT_TRUE(RecordPending.waiting);
    OpenNameEntry();
    Steps(2);
    ASSERT_EQ(GameMode, MODE_NAME_ENTRY);
    Press(VK_UP);  // an empty place takes the first letter: A
    Press(VK_UP);  // B
    Press(VK_RIGHT);
    Press('K');      // typed
    Press(VK_DOWN);  // from an empty place down to the last letter: -
    EXPECT_STREQ(RecordName.letters, "BK-");
    Press(VK_BACK);
    EXPECT_STREQ(RecordName.letters, "BK");
    Press(VK_LEFT);
    Press(VK_LEFT);
    Press(VK_DOWN);  // B back to A
    // The shot key is the game's: it moves on rather than typing its letter.
    Press(KeyBindings[BIND_SHOT]);
    EXPECT_STREQ(RecordName.letters, "AK");
    EXPECT_EQ(RecordName.cursor, 1);
    Press('7');
    EXPECT_STREQ(RecordName.letters, "A7");
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, MODE_RECORDS);
    EXPECT_EQ(RecordsDifficulty, 2);
    EXPECT_EQ(RecordsHighlight, 0);

    Records = RecordTable{};
    LoadRecords();
    ASSERT_EQ(Records.count[2], 1);
    EXPECT_STREQ(Records.rows[2][0].name, "A7");
    EXPECT_EQ(Records.rows[2][0].score, 5000);
    EXPECT_EQ(Records.rows[2][0].stage, 3);
    EXPECT_EQ(Records.rows[2][0].maxCombo, 42);
    Press(VK_ESCAPE);
    EXPECT_EQ(GameMode, MODE_TITLE);
}

TEST_F(FrontEndTest, ShotOnEndFinishesANameWithoutTheKeyboard) {
    NoteFullGameEnded(true, 0, 10, 8, 0);
    OpenNameEntry();
    Steps(2);
    Press(VK_UP);                   // A
    Press(KeyBindings[BIND_SHOT]);  // next: an empty place
    Press(KeyBindings[BIND_SHOT]);  // from an empty place: END
    EXPECT_EQ(RecordName.cursor, NAME_ENTRY_END);
    Press(KeyBindings[BIND_SHOT]);  // on END: done
    ASSERT_EQ(GameMode, MODE_RECORDS);
    EXPECT_STREQ(Records.rows[0][0].name, "A");
    EXPECT_TRUE(std::filesystem::exists(RECORDS_FILE_NAME));
}

}  // namespace
}  // namespace kltest
