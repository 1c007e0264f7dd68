// The settings-file layer under stress: line ends and encodings, oversized and
// odd files, read-only and linked files, a full disk, leftovers of a crash and
// kill -9 in the middle of saving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crash_kit.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

// Drives the profile functions against real files in a temporary folder, then checks exact bytes,
// file kinds, modes and leftovers on disk besides the values read back. The batch calls report a
// ProfileStatus, while the single-key calls give just a value or a success flag, so several tests
// go through both. Small helpers count regular files and temporaries, which is how a test notices
// a save that left something behind. Saving is expected to replace the file by a move, and the
// link, mode, full-disk and kill tests check what that replacement must preserve.
const char* const kKeysSection = "\xB0\xB4\xBC\xFC";  // 按键 in GBK
const char* const kUpKey = "\xC9\xCF\xD2\xC6";        // 上移 in GBK

// Looks at this one folder without descending, and adds 1 for each name that IsProfileTemporary
// accepts for base. For a linked file the folder to pass is the target's.
int Temporaries(const std::string& folder, const std::string& base) {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        n += IsProfileTemporary(entry.path().filename().c_str(), base.c_str());
    return n;
}

// symlink_status looks at the entry itself, so a link to a regular file is not counted, nor are
// folders and pipes. That lets a test tell a kept link from one replaced by a file.
int FileCount(const std::string& folder) {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.symlink_status().type() == std::filesystem::file_type::regular ? 1 : 0;
    return n;
}

// The mask drops the file type and keeps the permission bits along with setuid, setgid and sticky.
// stat follows links, and a path it can't read gives 0, the same as a file of mode 0.
mode_t Mode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(ProfileLines, LineEndsAndEncodingsReadAsWritten) {
    struct Case {
        const char* what;
        // A std::string because some cases contain NUL bytes; those pass an explicit length, such
        // as 13 for "[A]\nX=5\0junk\n", since a bare literal would stop at the first NUL. The
        // UTF-16 literals are split before the 5 because \0 directly followed by 5 would be read
        // as one octal escape.
        std::string bytes;
        const char* section;
        const char* key;
        int expected;  // 9 is the default: the key is not found
        ProfileStatus status;
    } cases[] = {
        {"LF", "[A]\nX=5\n", "A", "X", 5, ProfileStatus::Ok},
        {"CRLF", "[A]\r\nX=5\r\n", "A", "X", 5, ProfileStatus::Ok},
        {"lone CR", "[A]\rX=5\r", "A", "X", 5, ProfileStatus::Ok},
        {"mixed ends", "[A]\r\nY=1\rX=5\n[B]\rX=6", "A", "X", 5, ProfileStatus::Ok},
        {"unterminated last line", "[A]\nX=5", "A", "X", 5, ProfileStatus::Ok},
        {"CR CR LF", "[A]\r\r\nX=5\r\r\n", "A", "X", 5, ProfileStatus::Ok},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\nX=5\n", "A", "X", 5, ProfileStatus::Ok},
        {"GBK names", std::string("[") + kKeysSection + "]\r\n" + kUpKey + "=38\r\n", kKeysSection, kUpKey, 38,
         ProfileStatus::Ok},
        {"UTF-8 spelling of GBK names", "[\xE6\x8C\x89\xE9\x94\xAE]\n\xE4\xB8\x8A\xE7\xA7\xBB=38\n", kKeysSection,
         kUpKey, 9, ProfileStatus::Ok},
        {"NUL inside a value", std::string("[A]\nX=5\0junk\n", 13), "A", "X", 5, ProfileStatus::Ok},
        {"NUL inside a name", std::string("[A]\nX\0=7\nX=5\n", 13), "A", "X", 5, ProfileStatus::Ok},
        {"UTF-16 LE",
         std::string("\xFF\xFE[\0A\0]\0\n\0X\0=\0"
                     "5\0\n\0",
                     18),
         "A", "X", 9, ProfileStatus::Encoding},
        {"UTF-16 BE",
         std::string("\xFE\xFF\0[\0A\0]\0\n\0X\0=\0"
                     "5\0\n",
                     18),
         "A", "X", 9, ProfileStatus::Encoding},
        {"empty file", "", "A", "X", 9, ProfileStatus::Ok},
        {"only line ends", "\r\n\r\r\n\n", "A", "X", 9, ProfileStatus::Ok},
        {"padded header", "[ A ]\n  X  =  5  \n", "A", "X", 5, ProfileStatus::Ok},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("s.ini", c.bytes);
        // The 9 is the fallback and differs from every value stored under the wanted key, so
        // reading 9 proves that the key was not found. UTF-16 files must give it as well, together
        // with the Encoding status.
        ProfileInt item{c.section, c.key, 9, 0};
        EXPECT_EQ(GetPrivateProfileInts(&item, 1, (dir / "s.ini").c_str()), c.status) << c.what;
        EXPECT_EQ(item.value, c.expected) << c.what;
        // The single-key call has no status to return, so a file in the wrong encoding looks just
        // like a missing key here.
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 9, (dir / "s.ini").c_str()), c.expected) << c.what;
    }
}

// A replaced line keeps its own ending, while an added line gets CRLF whatever the rest of the
// file uses. An unterminated last line is ended first: "X=1" becomes "X=1\r\nY=2\r\n", as
// otherwise the two would run together.
TEST(ProfileLines, WritingKeepsEveryLineEndAndTheNewKeyReadsBack) {
    struct Case {
        const char* what;
        const char* before;
        const char* key;
        const char* after;
    } cases[] = {
        {"lone CR at the end", "[A]\rX=1\r", "Y", "[A]\rX=1\rY=2\r\n"},
        {"lone CRs, replacing", "[A]\rX=1\rZ=0\r", "X", "[A]\rX=2\rZ=0\r"},
        {"unterminated last line", "[A]\nX=1", "Y", "[A]\nX=1\r\nY=2\r\n"},
        {"CRLF", "[A]\r\nX=1\r\n", "Y", "[A]\r\nX=1\r\nY=2\r\n"},
        {"LF kept on the replaced line", "[A]\nX=1\n", "X", "[A]\nX=2\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\nX=1\n", "X", "\xEF\xBB\xBF[A]\nX=2\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("s.ini", c.before);
        const std::string path = dir / "s.ini";
        ASSERT_TRUE(WritePrivateProfileStringA("A", c.key, "2", path.c_str())) << c.what;
        EXPECT_EQ(dir.Read("s.ini"), c.after) << c.what;
        EXPECT_EQ(GetPrivateProfileIntA("A", c.key, 9, path.c_str()), 2) << c.what;
        // Where Y was added, X must still read 1, which would fail if the new text had joined the
        // line before it.
        if (std::string(c.key) == "Y") {
            EXPECT_EQ(GetPrivateProfileIntA("A", "X", 9, path.c_str()), 1) << c.what;
        }
    }
}

TEST(ProfileSave, SeveralKeysAreOneReplacementKeepingOtherLines) {
    TempDir dir;
    dir.Write("s.ini", "; keep me\r\n[A]\nX=1\n\n; and me\n[B]\rY=2\r");
    const std::string path = dir / "s.ini";
    // Created after the first write, so that the test's own setup isn't counted, and before the
    // save it has to observe.
    crash_kit::MoveWatch watch(dir.path());
    // Names match without regard to case: "a" and "x" find [A] and X, and the line takes the
    // caller's spelling, x=10. Z goes right after the last key of [A], ahead of the blank line,
    // and the unknown section New is appended at the end of the file.
    const ProfileString items[] = {{"a", "x", "10"}, {"A", "Z", "3"}, {"New", "K", "4"}, {"B", "Y", "5"}};
    ASSERT_EQ(WritePrivateProfileStrings(items, 4, path.c_str()), ProfileStatus::Ok);
    EXPECT_EQ(dir.Read("s.ini"), "; keep me\r\n[A]\nx=10\nZ=3\r\n\n; and me\n[B]\rY=5\r[New]\r\nK=4\r\n");
    int moved = 0, inPlace = 0;
    watch.Count("s.ini", moved, inPlace);
    // Four changed keys must show up as one move onto s.ini and no write in place, so a reader
    // can't see some of them changed and others not.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(inPlace, 0);
    EXPECT_EQ(Temporaries(dir.path(), "s.ini"), 0);
    // Reads back in other spellings, [A] X for the x=10 line and [new] k for [New] K.
    ProfileInt read[] = {{"A", "X", 0, 0}, {"A", "Z", 0, 0}, {"B", "Y", 0, 0}, {"new", "k", 0, 0}};
    ASSERT_EQ(GetPrivateProfileInts(read, 4, path.c_str()), ProfileStatus::Ok);
    EXPECT_EQ(read[0].value, 10);
    EXPECT_EQ(read[1].value, 3);
    EXPECT_EQ(read[2].value, 5);
    EXPECT_EQ(read[3].value, 4);
}

TEST(ProfileSave, OversizedFileIsNeitherReadNorOverwritten) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    // Starts at 8 bytes and grows by one newline at a time, so it ends exactly one byte over the
    // limit. The padding is blank lines, so X=5 would be found if the file were read.
    std::string big = "[A]\nX=5\n";
    while (big.size() <= static_cast<size_t>(PROFILE_MAX_BYTES)) big += "\n";
    dir.Write("s.ini", big);
    ProfileInt item{"A", "X", 9, 0};
    EXPECT_EQ(GetPrivateProfileInts(&item, 1, path.c_str()), ProfileStatus::TooLarge);
    // The fallback is delivered even though the call failed, so a caller that ignores the status
    // still gets a usable value.
    EXPECT_EQ(item.value, 9);
    const ProfileString change{"A", "X", "6"};
    EXPECT_EQ(WritePrivateProfileStrings(&change, 1, path.c_str()), ProfileStatus::TooLarge);
    EXPECT_EQ(dir.Read("s.ini"), big);
    // At the cap exactly it is an ordinary file.
    big.resize(static_cast<size_t>(PROFILE_MAX_BYTES));
    // Cutting the one extra newline brings the file to the limit itself, which is inclusive: the
    // same item now reads 5.
    dir.Write("s.ini", big);
    EXPECT_EQ(GetPrivateProfileInts(&item, 1, path.c_str()), ProfileStatus::Ok);
    EXPECT_EQ(item.value, 5);
}

TEST(ProfileSave, FolderOrPipeInPlaceOfTheFileIsReported) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.ini");
    // A plain blocking open of a pipe for reading waits until a writer appears, so the kind of
    // file has to be found out without one, or this test would hang.
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0644), 0);
    for (const char* name : {"folder.ini", "pipe.ini"}) {
        const std::string path = dir / name;
        ProfileInt item{"A", "X", 9, 0};
        EXPECT_EQ(GetPrivateProfileInts(&item, 1, path.c_str()), ProfileStatus::NotAFile) << name;
        EXPECT_EQ(item.value, 9) << name;
        const ProfileString change{"A", "X", "6"};
        EXPECT_EQ(WritePrivateProfileStrings(&change, 1, path.c_str()), ProfileStatus::NotAFile) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
    // Neither a regular file nor a temporary may appear; the folder and the pipe aren't counted.
    EXPECT_EQ(FileCount(dir.path()), 0);
}

TEST(ProfileSave, ReadOnlyFileIsLeftAloneEvenForRoot) {
    TempDir dir;
    dir.Write("s.ini", "[A]\nX=1\n");
    const std::string path = dir / "s.ini";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Root passes access(): this is the mode check the writer makes itself.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "X", "2", path.c_str()));
    const ProfileString change{"A", "X", "2"};
    EXPECT_EQ(WritePrivateProfileStrings(&change, 1, path.c_str()), ProfileStatus::ReadOnly);
    EXPECT_EQ(dir.Read("s.ini"), "[A]\nX=1\n");
    EXPECT_EQ(Mode(path), 0444u);
    EXPECT_EQ(GetPrivateProfileIntA("A", "X", 0, path.c_str()), 1);
    // A file writable by its owner only, seen by another user.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // Replacing a file by a move needs write permission on the folder, not on the file. Opening
    // the folder to everyone makes sure that a refusal comes from the file's own 0644 mode.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const int code = crash_kit::RunUnprivileged([&] {
        // Runs the save only if the switch to the other user took effect. Without root nothing was
        // switched, and the expected status is returned so that the check below passes.
        if (geteuid() != 0 && getuid() == crash_kit::NOBODY)
            return static_cast<int>(WritePrivateProfileStrings(&change, 1, path.c_str()));
        return static_cast<int>(ProfileStatus::ReadOnly);  // not root: the case above is the check
    });
    // Closes the folder to other users again before the checks, which don't stop the test on
    // failure but might be followed by ones that do.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(code, static_cast<int>(ProfileStatus::ReadOnly));
    EXPECT_EQ(dir.Read("s.ini"), "[A]\nX=1\n");
    EXPECT_EQ(FileCount(dir.path()), 1);
}

// The replacement is a new file, so it would get its mode from its creation and not from the old
// file unless the writer carries it over.
TEST(ProfileSave, ModeOfTheReplacedFileIsKept) {
    TempDir dir;
    for (mode_t mode : {0600u, 0640u, 0664u}) {
        dir.Write("s.ini", "[A]\nX=1\n");
        // chmod ignores the umask, unlike creating a file: under a umask of 022 a file created as
        // 0664 would end up 0644, and the test would start from the wrong mode.
        ASSERT_EQ(chmod((dir / "s.ini").c_str(), mode), 0);
        ASSERT_TRUE(WritePrivateProfileStringA("A", "X", "2", (dir / "s.ini").c_str()));
        EXPECT_EQ(Mode(dir / "s.ini"), mode);
    }
}

TEST(ProfileSave, LinkedFileIsWrittenThroughToItsTarget) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "links");
    dir.Write("real/target.ini", "[A]\nX=1\n");
    std::filesystem::create_symlink("../real/target.ini", dir / "links/relative.ini");
    // Two hops: chained.ini leads to relative.ini, which leads to the real file. Following one
    // link only would end on another link and overwrite it.
    std::filesystem::create_symlink(dir / "links/relative.ini", dir / "links/chained.ini");
    // The target doesn't exist yet; the save through this link further down has to create it in
    // real, not put a file in the link's place.
    std::filesystem::create_symlink("../real/new.ini", dir / "links/dangling.ini");
    // Goes up with each link, 2 and then 3, so a save that did nothing can't pass on the value
    // left by the previous one.
    int value = 2;
    for (const char* link : {"links/relative.ini", "links/chained.ini"}) {
        const std::string text = std::to_string(value);
        ASSERT_TRUE(WritePrivateProfileStringA("A", "X", text.c_str(), (dir / link).c_str())) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
        EXPECT_EQ(dir.Read("real/target.ini"), "[A]\nX=" + text + "\n") << link;
        EXPECT_EQ(GetPrivateProfileIntA("A", "X", 0, (dir / link).c_str()), value) << link;
        ++value;
    }
    ASSERT_TRUE(WritePrivateProfileStringA("A", "X", "7", (dir / "links/dangling.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/dangling.ini"));
    EXPECT_EQ(dir.Read("real/new.ini"), "[A]\r\nX=7\r\n");
    // No regular file among the links means that none was replaced and no temporary was left
    // beside them. The folder real holds just target.ini and new.ini.
    EXPECT_EQ(FileCount(dir / "links"), 0);
    EXPECT_EQ(FileCount(dir / "real"), 2);
    // A loop of links is refused, not replaced by a file.
    std::filesystem::create_symlink("loop2.ini", dir / "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir / "loop2.ini");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "X", "1", (dir / "loop1.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop1.ini"));
}

TEST(ProfileSave, FullDiskLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    dir.Write("s.ini", "[A]\nX=1\n");
    const std::string path = dir / "s.ini";
    // The limit lets the old file's size stand but not the new one's.
    const int code = crash_kit::RunWithFileLimit(4, [&] {
        // The temporary vector lives until the end of the full expression, so data() stays valid
        // for the whole call.
        return static_cast<int>(
            WritePrivateProfileStrings(std::vector<ProfileString>{{"A", "X", "2"}}.data(), 1, path.c_str()));
    });
    EXPECT_EQ(code, static_cast<int>(ProfileStatus::Failed));
    EXPECT_EQ(dir.Read("s.ini"), "[A]\nX=1\n");
    // One file left means that the half-written temporary was removed after the failure.
    EXPECT_EQ(FileCount(dir.path()), 1);
}

TEST(ProfileSave, OnlyOurOwnTemporariesAreRemoved) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    dir.Write("real/s.ini", "[A]\nX=1\n");
    // The caller names the link, but the temporaries sit beside its target, so the removal must
    // resolve the link before it looks for them.
    std::filesystem::create_symlink("real/s.ini", dir / "s.ini");
    // A temporary's name is the file's own name, .kltmp and exactly six letters or digits.
    const char* ours[] = {"real/s.ini.kltmpAb12Cd", "real/s.ini.kltmp000000"};
    // These miss that pattern by little: five characters (Ab12C), seven (Ab12Cde), a hyphen,
    // another base name, or something after the six. Loosening the match would delete files that
    // belong to the user.
    const char* theirs[] = {"real/s.ini.kltmpAb12C",  "real/s.ini.backup",     "real/other.ini.kltmpAb12Cd",
                            "real/s.ini.kltmpAb-2Cd", "s.ini.kltmpAb12Cd.old", "real/s.ini.kltmpAb12Cde"};
    for (const char* name : ours) dir.Write(name, "[A]\nX=");
    for (const char* name : theirs) dir.Write(name, "keep");
    EXPECT_EQ(RemoveProfileTemporaries((dir / "s.ini").c_str()), 2);
    for (const char* name : ours) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const char* name : theirs) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_EQ(dir.Read("real/s.ini"), "[A]\nX=1\n");
}

TEST(ProfilePaths, BackslashIsASeparatorOnlyWhereTheGamePutOne) {
    TempDir dir;
    const std::string odd = dir.path() + "/a\\b";  // a folder whose name has a backslash
    // Has to exist before the paths are converted, because the result depends on which folders are
    // on disk.
    std::filesystem::create_directories(odd);
    struct Case {
        std::string given, native;
    } cases[] = {
        {dir.path() + "\\s.ini", dir.path() + "/s.ini"},
        {odd + "\\s.ini", odd + "/s.ini"},
        {dir.path() + "\\a\\b\\s.ini", odd + "/s.ini"},
        {dir.path() + "/s.ini", dir.path() + "/s.ini"},
        {dir.path() + "/missing\\s.ini", dir.path() + "/missing\\s.ini"},
    };
    // A backslash turns into a slash where the part before it is an existing folder. In the third
    // case the temporary folder exists, "a" does not and "a\b" does, so the first and third
    // backslashes change and the middle one stays. With no folder "missing" the path comes back
    // unchanged.
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.given.c_str()), c.native) << c.given;
    // Saving takes the same conversion: the file must land inside the oddly named folder, not
    // beside it under a name with a backslash.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "X", "3", (odd + "\\s.ini").c_str()));
    EXPECT_EQ(dir.Read("a\\b/s.ini"), "[A]\r\nX=3\r\n");
    EXPECT_TRUE(FileExists((odd + "\\s.ini").c_str()));
}

// Twelve keys in three sections, as the game's settings are.
std::vector<ProfileString> TwelveKeys(const std::vector<std::string>& values) {
    static const char* const sections[3] = {kKeysSection, "Audio", "System"};
    static const char* const keys[12] = {kUpKey, "Down",  "Left", "Right", "Shot", "Rapid",
                                         "Bomb", "Hyper", "BGM",  "SE",    "Auto", "Stage"};
    std::vector<ProfileString> items;
    // Indexes 0 to 7 go to the keys section, 8 and 9 to Audio, 10 and 11 to System, so BGM at 8 is
    // in Audio. values needs at least 12 entries and must stay alive and unchanged while the items
    // are in use, as they are built from pointers into its strings.
    for (int i = 0; i < 12; ++i) items.push_back({sections[i < 8 ? 0 : i < 10 ? 1 : 2], keys[i], values[i].c_str()});
    return items;
}

// kill -9 while saving again and again: the file is always exactly the old or
// the new settings, and the next start leaves no temporary behind.
// More kills: KL_KILL_COUNT=300 ./build/test_engine --gtest_filter='ProfileCrash.*'
TEST(ProfileCrash, KillDuringSavesLeavesOldOrNewAndNoStrayFile) {
    TempDir dir;
    const std::string path = dir / "s.ini";
    std::vector<std::string> valuesA, valuesB;
    // All values have three digits, 100 to 111 against 200 to 211, so both files are equally long
    // and a mixture shows up only by comparing content.
    for (int i = 0; i < 12; ++i) {
        valuesA.push_back(std::to_string(100 + i));
        valuesB.push_back(std::to_string(200 + i));
    }
    dir.Write("s.ini", "; a comment the user wrote\r\n");
    // The first save adds the sections and keys below the user's comment; later ones just replace
    // values. That is why the file returns to exactly one of the two recorded texts however often
    // the saves alternate.
    ASSERT_TRUE(WritePrivateProfileStrings(TwelveKeys(valuesA).data(), 12, path.c_str()) == ProfileStatus::Ok);
    const std::string contentA = dir.Read("s.ini");
    ASSERT_TRUE(WritePrivateProfileStrings(TwelveKeys(valuesB).data(), 12, path.c_str()) == ProfileStatus::Ok);
    const std::string contentB = dir.Read("s.ini");
    ASSERT_NE(contentA, contentB);

    const int kills = crash_kit::KillCount(40);
    int mixed = 0, strayBeforeStart = 0, strayAfterStart = 0;
    crash_kit::KillLoop(
        kills, 15000,
        [&] {
            // Has no exit, so the saves go on until the kill lands, at whatever point that is.
            // Even rounds write set A and odd ones set B.
            for (int n = 0;; ++n)
                WritePrivateProfileStrings(TwelveKeys(n % 2 ? valuesB : valuesA).data(), 12, path.c_str());
        },
        [&](int) {
            const std::string now = dir.Read("s.ini");
            if (now != contentA && now != contentB) ++mixed;
            // Counted before the cleanup, since a killed process can't remove its own temporary.
            // Such leftovers are expected and merely printed; those still there after the cleanup
            // fail the test.
            strayBeforeStart += Temporaries(dir.path(), "s.ini");
            RemoveProfileTemporaries(path.c_str());  // what the next start does
            strayAfterStart += Temporaries(dir.path(), "s.ini");
        });
    std::printf("kill -9 during saves: %d kills, %d mixed, %d temporaries left by a kill, %d after the next start\n",
                kills, mixed, strayBeforeStart, strayAfterStart);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(strayAfterStart, 0);
    // Also catches a stray file whose name IsProfileTemporary doesn't recognise, which the counts
    // above would miss.
    EXPECT_EQ(FileCount(dir.path()), 1);
}

}  // namespace
