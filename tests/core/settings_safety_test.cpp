// The settings file as the game keeps it: one atomic save, the first start's
// defaults in one file, odd files left alone, a vanished working directory,
// and kill -9 during saves and during the first start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "engine/backend.h"
#include "support/crash_kit.h"
#include "engine/platform.h"
#include "shell/startup.h"
#include "support/temp_dir.h"

namespace {

const std::string kFile = "按键设置.ini";
// Written as escapes so that the bytes do not depend on the encoding of this source file. Each of
// the two characters takes two bytes.
const char* const kAudio = "\xD2\xF4\xC6\xB5";  // 音频 in GBK

// Each test works in its own folder, since the settings file is looked for in the working
// directory. ResetSettingsState followed by LoadSettings stands for a new start of the game within
// one test.
class SettingsSafety : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    void SetUp() override { ResetSettingsState(); }
    void TearDown() override { ResetSettingsState(); }
    // Counts the temporary files of unfinished saves by the game's own naming rule, so it follows
    // if that rule changes.
    int Temporaries() const {
        int n = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir.path()))
            n += IsProfileTemporary(entry.path().filename().c_str(), kFile.c_str());
        return n;
    }
    // The file a clean first start writes.
    std::string Defaults() {
        // Uses a folder of its own, so the test's folder still has no settings file afterwards.
        // The reset then clears what this load left in the globals.
        TempDir other;
        ScopedChdir here(other.path());
        LoadSettings();
        ResetSettingsState();
        return other.Read(kFile);
    }
};

TEST_F(SettingsSafety, FirstStartAndSaveEachPutOneNewFileInPlace) {
    // Must be watching before the load, or the first file would already be in place.
    crash_kit::MoveWatch watch(dir.path());
    LoadSettings();
    int moved = 0, inPlace = 0;
    watch.Count(kFile, moved, inPlace);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(inPlace, 0);
    BgmVolume = 35;
    KeyBindings[7] = 65;
    SaveSettings();
    watch.Count(kFile, moved, inPlace);
    // One again and not two, as each count covers only what happened since the last. Two changed
    // settings still make a single move, and nothing is written into the visible file itself.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(inPlace, 0);
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(SettingsSafety, SaveKeepsTheUsersOtherLinesByteForByte) {
    // Mixes the three kinds of line end, CRLF, LF and a lone CR, and leaves the last line without
    // one. A save that evened them out would change the user's file.
    const std::string before = std::string("; my keys\r\n[") + kAudio + "]\nBGM=80\n; loud\rSE=100\r\n\r\n[Mine]\nX=1";
    dir.Write(kFile, before);
    LoadSettings();
    EXPECT_EQ(BgmVolume, 80);
    BgmVolume = 35;
    SaveSettings();
    const std::string after = dir.Read(kFile);
    // The user's lines are all there, in order, with their own line ends.
    std::string expectedHead =
        std::string("; my keys\r\n[") + kAudio + "]\nBGM=35\n; loud\rSE=100\r\n\r\n[Mine]\nX=1\r\n";
    // Only the head is compared, because the save adds the settings that were missing after it.
    // The last line, X=1, has gained a line end so that the new text does not run into it.
    EXPECT_EQ(after.substr(0, expectedHead.size()), expectedHead);
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(BgmVolume, 35);
    EXPECT_EQ(KeyBindings[0], 38);  // added by the save as the default it was played with
}

TEST_F(SettingsSafety, OversizedFileGivesTheDefaultsAndIsNeverOverwritten) {
    // The real setting comes first and blank lines follow until the cap is passed. If the start of
    // the file were read after all, the music volume would be 5 and not the default 100.
    std::string big = std::string("[") + kAudio + "]\r\nBGM=5\r\n";
    while (big.size() <= static_cast<size_t>(PROFILE_MAX_BYTES)) big += "\r\n";
    dir.Write(kFile, big);
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("larger than the settings cap"), std::string::npos) << log;
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(KeyBindings[0], 38);
    EXPECT_EQ(StartStage, 1);
    // Changes a value so that the save has something to write; the file must stay as it was even
    // then.
    SeVolume = 5;
    SaveSettings();
    EXPECT_EQ(dir.Read(kFile), big);
}

TEST_F(SettingsSafety, FolderAtTheSettingsPathIsReportedNotReadAsZeros) {
    std::filesystem::create_directory(dir / kFile);
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
    // Defaults, not zeros: what cannot be read as a file is treated unlike an empty file, whose
    // values play as 0.
    EXPECT_EQ(KeyBindings[4], 90);
    EXPECT_EQ(SeVolume, 100);
    SaveSettings();
    EXPECT_TRUE(std::filesystem::is_directory(dir / kFile));
}

TEST_F(SettingsSafety, ReadOnlyFileIsReadButNotOverwrittenAndSaidOnce) {
    const std::string text = std::string("[") + kAudio + "]\r\nBGM=40\r\nSE=45\r\n";
    dir.Write(kFile, text);
    // A save that moves a new file into place needs write permission on the folder, not on the old
    // file. The read-only mark therefore stops nothing by itself, and the save has to respect it
    // on purpose.
    ASSERT_EQ(chmod((dir / kFile).c_str(), 0444), 0);
    LoadSettings();
    EXPECT_EQ(BgmVolume, 40);
    EXPECT_EQ(SeVolume, 45);
    BgmVolume = 90;
    testing::internal::CaptureStderr();
    SaveSettings();
    // The second save shows that the message comes once and not with each attempt.
    SaveSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir.Read(kFile), text);
    size_t said = 0;
    for (size_t at = log.find("read-only"); at != std::string::npos; at = log.find("read-only", at + 1)) ++said;
    EXPECT_EQ(said, 1u) << log;
    struct stat info;
    ASSERT_EQ(stat((dir / kFile).c_str(), &info), 0);
    // The mask leaves the permission bits and drops the file type, so the mode must be exactly
    // what chmod set.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// A folder where the file cannot be made (the link leads into a folder that
// is not there: root-proof, where a read-only folder is not): said once, in
// one wording, at start-up; never "the old file is kept" when there is none;
// the path written the way this system spells it.
TEST_F(SettingsSafety, UnwritableFolderIsSaidOnceInOneWording) {
    std::filesystem::create_symlink("missing-folder/real.ini", dir / kFile);
    testing::internal::CaptureStderr();
    LoadSettings();
    BgmVolume = 35;
    // The load has already tried and failed to create the file, and two saves fail after it. The
    // log is compared as a whole below, so a second message from any of the three would fail the
    // test.
    SaveSettings();
    SaveSettings();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KeyBindings[0], 38);
    const std::string expected = "Settings file " + dir.path() + "/" + kFile +
                                 " cannot be created here (the folder is not writable or is full); playing with the "
                                 "defaults.\n";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(log.find("old file"), std::string::npos) << log;
    EXPECT_EQ(log.find('\\'), std::string::npos) << log;
}

// An empty or garbage file plays its values as 0, as the original reading did
// (silent music and effects, automatic Bomb off): now the log says so, once.
TEST_F(SettingsSafety, EmptyOrGarbageFileIsSaidToPlayAsZero) {
    for (const std::string& text :
         {std::string(), std::string("\x01\x02garbage\r\n=== ["), std::string("[") + kAudio + "]\r\nBGM=40\r\n"}) {
        SCOPED_TRACE(text);
        // Each text needs a fresh start, or values and the note of what was already said would
        // carry over from the one before.
        ResetSettingsState();
        dir.Write(kFile, text);
        testing::internal::CaptureStderr();
        LoadSettings();
        const std::string log = testing::internal::GetCapturedStderr();
        // A setting missing from a file that exists reads as 0, whereas a missing file gives the
        // default of 100.
        EXPECT_EQ(SeVolume, 0);
        EXPECT_EQ(AutoBombSetting, 0);
        EXPECT_EQ(dir.Read(kFile), text) << "the file is left as it is";
        const size_t said = log.find("(is it empty or damaged?)");
        // Asserted because the next search starts at said + 1, which would wrap round to 0 if
        // nothing had been found.
        ASSERT_NE(said, std::string::npos) << log;
        EXPECT_EQ(log.find("(is it empty or damaged?)", said + 1), std::string::npos) << log;
        // Only the third text holds the music volume, so it keeps its 40 and the message must
        // leave that name out of its list.
        if (text.find("BGM=40") != std::string::npos) {
            EXPECT_EQ(BgmVolume, 40);
            EXPECT_NE(log.find("has no effects volume, automatic Bomb, start stage (is it empty or damaged?); they "
                               "play as 0 until the options are saved: silent effects, automatic Bomb off, start "
                               "stage 1."),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(BgmVolume, 0);
            EXPECT_NE(log.find("has no music volume, effects volume, automatic Bomb, start stage"), std::string::npos)
                << log;
        }
    }
    // Zeros the player chose are not remarked on.
    ResetSettingsState();
    dir.Write(kFile, "");
    ResetSettingsState();
    std::filesystem::remove(dir / kFile);
    LoadSettings();
    // The same zeros as above, but now written to the file as values. The next load finds each
    // setting present and has nothing to report.
    BgmVolume = SeVolume = AutoBombSetting = 0;
    SaveSettings();
    ResetSettingsState();
    testing::internal::CaptureStderr();
    LoadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsSafety, LinkedSettingsFileIsSavedThroughTheLink) {
    std::filesystem::create_directories(dir / "keep");
    // The target is relative, so it is resolved from the folder that holds the link. The target
    // does not exist yet, but its folder does, so the first start can create it.
    std::filesystem::create_symlink("keep/real.ini", dir / kFile);
    LoadSettings();  // the defaults go to the link's target
    EXPECT_TRUE(std::filesystem::is_symlink(dir / kFile));
    EXPECT_EQ(KeyBindings[0], 38);
    StartStage = 5;
    SaveSettings();
    // Moving a new file onto the link's own name would replace the link with a plain file and
    // leave the target out of date.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / kFile));
    EXPECT_EQ(std::filesystem::file_size(dir / "keep/real.ini"), std::filesystem::file_size(dir / kFile));
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(StartStage, 5);
}

TEST_F(SettingsSafety, StaleTemporariesAreRemovedAtStart) {
    // Both names follow the pattern of a temporary: the settings name, .kltmp and six characters.
    // The .bak file only shares the beginning and belongs to the user, so it must stay.
    dir.Write(kFile + ".kltmpQ1w2E3", "[");
    dir.Write(kFile + ".kltmpzzzzzz", "");
    dir.Write(kFile + ".bak", "mine");
    LoadSettings();
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / (kFile + ".bak")));
}

TEST_F(SettingsSafety, FolderNameWithABackslashIsKept) {
    // On this system a backslash is an ordinary character in a name. Turning it into a slash would
    // look for a folder "games" inside "my", which is not there.
    const std::string odd = dir.path() + "/my\\games";
    std::filesystem::create_directories(odd);
    ScopedChdir inside(odd);
    LoadSettings();
    EXPECT_TRUE(std::filesystem::exists(odd + "/" + kFile));
    EXPECT_EQ(KeyBindings[0], 38);
}

TEST(SettingsStart, DeletedWorkingDirectoryStopsStartUpWithAMessage) {
    ResetSettingsState();
    TempDir dir;
    const std::string gone = dir / "gone";
    std::filesystem::create_directories(gone);
    ScopedChdir cd(gone);
    // Linux lets a process stay in a folder that has been removed, but its path can then no longer
    // be found.
    std::filesystem::remove(gone);
    // An empty folder path joined with the file name would point to the root of the disk. The
    // check at the end counts only if no such file was there before the test.
    const bool rootHadFile = std::filesystem::exists("/" + kFile);
    EXPECT_EQ(SettingsPath(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadSettings());
    // Without a window or sound, GameMain can run on a machine that has no display.
    Engine_SelectBackend(Backend::Headless);
    EXPECT_EQ(GameMain(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("working directory cannot be found"), std::string::npos) << log;
    if (!rootHadFile) {
        EXPECT_FALSE(std::filesystem::exists("/" + kFile));
    }
    ResetSettingsState();
}

// kill -9 during repeated saves from the options screen, and during the very
// first start. More kills:
//   KL_KILL_COUNT=300 ./build/test_core --gtest_filter='SettingsSafety.Kill*'
TEST_F(SettingsSafety, KillDuringSavesLeavesOldOrNewSettings) {
    LoadSettings();
    BgmVolume = 5;
    SaveSettings();
    const std::string contentA = dir.Read(kFile);
    BgmVolume = 95;
    KeyBindings[3] = 70;
    SaveSettings();
    const std::string contentB = dir.Read(kFile);
    const int kills = crash_kit::KillCount(30);
    int mixed = 0, stray = 0, strayAfterStart = 0;
    crash_kit::KillLoop(
        kills, 15000,
        [&] {
            for (int n = 0;; ++n) {
                BgmVolume = n % 2 ? 95 : 5;
                // The pairs must match the two saved contents exactly: 5 goes with 39, the binding
                // that the first content was saved with, and 95 goes with 70. Any other pair would
                // count as mixed although no save was cut.
                KeyBindings[3] = n % 2 ? 70 : 39;
                SaveSettings();
            }
        },
        [&](int) {
            const std::string now = dir.Read(kFile);
            mixed += now != contentA && now != contentB;
            // A kill may leave a temporary behind, so this figure is only printed. What must hold
            // is that the next start clears it away.
            stray += Temporaries();
            ResetSettingsState();
            LoadSettings();  // the next start
            strayAfterStart += Temporaries();
        });
    std::printf("kill -9 during saves: %d kills, %d mixed, %d temporaries left by a kill, %d after the next start\n",
                kills, mixed, stray, strayAfterStart);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(strayAfterStart, 0);
}

// The child makes one load and not an endless row of them, so a kill may find no file yet or a
// complete one. Both are accepted; a file with only part of the defaults is not.
TEST_F(SettingsSafety, KillDuringTheFirstStartLeavesNoFileOrAWholeOne) {
    // Made in advance in another folder, so there is a whole file to compare with and the folder
    // under test is still empty.
    const std::string defaults = Defaults();
    const int kills = crash_kit::KillCount(30);
    int mixed = 0, complete = 0, stray = 0, strayAfterStart = 0;
    crash_kit::KillLoop(
        kills, 40000, [&] { LoadSettings(); },
        [&](int) {
            const bool exists = std::filesystem::exists(dir / kFile);
            const std::string now = exists ? dir.Read(kFile) : std::string();
            if (exists && now != defaults) ++mixed;
            complete += now == defaults;
            stray += Temporaries();
            ResetSettingsState();
            LoadSettings();  // the next start
            strayAfterStart += Temporaries();
            // Whatever the kill left, the next start must end with the full defaults, by reading
            // the whole file or by making it anew.
            EXPECT_EQ(dir.Read(kFile), defaults);
            EXPECT_EQ(KeyBindings[7], 16);
            // Takes the file away so that the next round is a first start again; otherwise the
            // child would only read it.
            std::filesystem::remove(dir / kFile);
        });
    std::printf(
        "kill -9 during the first start: %d kills, %d complete, %d mixed, %d temporaries left by a kill, "
        "%d after the next start\n",
        kills, complete, mixed, stray, strayAfterStart);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(strayAfterStart, 0);
}

}  // namespace
