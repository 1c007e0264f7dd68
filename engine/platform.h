// Operating-system and C-runtime services the game uses beside the engine:
// the private-profile settings calls, the working directory, the foreground
// window, file existence and the program's own pseudo-random generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/hge.h"

// Private-profile settings file. Section and key names are byte strings
// compared case-insensitively. Lines end in LF, CRLF or a lone CR; lines the
// writer adds end in CRLF. A UTF-8 byte-order mark at the start is skipped
// and kept.
// Missing file, section or key, or a value without leading digits: the default.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path);
// Writes key=value under [section] (a null value removes the key), keeping
// every other line of the file byte for byte. The old file is replaced
// atomically, so a crash never leaves half a file.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);

// What became of a whole-file read or write.
enum class ProfileStatus {
    Ok,
    Missing,     // no such file (reading)
    NotAFile,    // a directory, a device or a pipe
    TooLarge,    // over PROFILE_MAX_BYTES: not read, never overwritten
    Encoding,    // UTF-16 text: not read, never overwritten
    Unreadable,  // exists but cannot be opened or read
    ReadOnly,    // its mode allows no writing: left as it is
    Failed,      // the new file could not be made; the old one is untouched
};
const char* ProfileStatusText(ProfileStatus status);
// Far above any settings file; keeps a huge or hostile one from stalling start-up.
constexpr long PROFILE_MAX_BYTES = 64 * 1024;

// Several integer keys from one read of the file. Each value is its default
// unless the file has the key; on any status but Ok every value is its default.
struct ProfileInt {
    const char* section;
    const char* key;
    int defaultValue;
    int value;
};
ProfileStatus GetPrivateProfileInts(ProfileInt* items, int count, const char* path);

// Several keys' text from one read of the file, for callers that must tell a
// damaged value from a missing one. found is false for a missing key, and for
// every key on any status but Ok.
struct ProfileText {
    const char* section;
    const char* key;
    bool found;
    char value[32];  // the value, trimmed, cut to fit
};
ProfileStatus GetPrivateProfileTexts(ProfileText* items, int count, const char* path);

// Several keys written as one atomic replacement of the whole file, each with
// the single-key semantics above, in order. A symbolic link is written through
// to its target, in the target's folder. Old contents are kept when the status
// is not Ok.
struct ProfileString {
    const char* section;
    const char* key;
    const char* value;
};
ProfileStatus WritePrivateProfileStrings(const ProfileString* items, int count, const char* path);

// The lines of one section (numbered from 1 in the file, blanks and ';'
// comments left out, spaces trimmed), for settings that want to name a bad
// line. No section: no lines.
struct ProfileLine {
    int number;
    std::string text;
};
ProfileStatus GetPrivateProfileSectionLines(const char* section, std::vector<ProfileLine>& lines, const char* path);

// Removes the temporary files an interrupted write left beside the file (or
// beside its link's target); returns how many. Call once at start-up, before
// anything writes the file.
int RemoveProfileTemporaries(const char* path);
// Whether a file name is one of those temporaries of the file named base.
bool IsProfileTemporary(const char* name, const char* base);

// A path the game built the Windows way, as this system spells it. A '\' is
// a separator where the game put one, that is where the text before it names
// an existing folder and no name with the backslash in it exists; a '\'
// inside a folder name the system gave stays as it is.
std::string NativePath(const char* path);

// Game controllers. A control held on any connected pad (the left stick past
// its dead zone counts as the d-pad) holds the virtual key given to it, in
// Input_GetKeyState as if on the keyboard; 0 holds nothing.
enum PadControl {
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_A,
    PAD_B,
    PAD_X,
    PAD_Y,
    PAD_LB,
    PAD_RB,
    PAD_START,
    PAD_BACK,
    PAD_CONTROL_COUNT
};
void SetPadControlKey(int control, int vk);
// The first control held on some pad now, or -1.
int PadControlHeld();
// How many pads are connected now (none without the windowed backend).
int PadsConnected();

// A message in the engine's log (standard error and the log file), or on
// standard error alone when no engine exists.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why the last resource pack attached did not open.
enum class PackProblem { None, Missing, Damaged, WrongPassword };
PackProblem LastPackProblem();

// A failure that stops the program: in the log like any message and, when the
// program allows dialogs (engine/backend.h) and a display is there, in a
// message box the player closes.
void PlatformReportFatal(const char* title, const char* message);

// Copies the working directory into buffer (zero-terminated) when it fits and
// returns its length; when it does not fit, returns the size needed
// (terminator included) and leaves the buffer alone. 0 on failure.
uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer);

// The window that has the keyboard focus, comparable with
// System_GetState(HGE_HWND); 0 when the game is not in front.
HWND GetForegroundWindow();

bool FileExists(const char* path);

// What the game reads of its input in a frame: every key as Input_GetKeyState
// answers it (pads included) and whether the game window is in front.
struct InputState {
    uint8_t keys[32] = {};  // bit k % 8 of byte k / 8: virtual key k held
    bool focused = false;
};
InputState CaptureInputState();
// Non-null: Input_GetKeyState and GetForegroundWindow answer from this state
// alone (a replay being watched); null: from the devices again.
void ReplayInputState(const InputState* state);
// The keyboard and pads themselves, whatever a replay says (the viewer's own keys).
bool DeviceKeyHeld(int vk);

// The classic 15-bit linear congruential generator, so a seed gives the same
// run everywhere: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
constexpr int RAND_MAX_15 = 0x7FFF;
int Rand();
void SeedRand(uint32_t seed);
uint32_t RandState();  // for state hashes and tests
// Seeds from the clock, or with the override when one is set (scripted runs).
void SeedRandFromClock();
// The seed SeedRandFromClock would use now.
uint32_t ClockSeed();
void SetRandSeedOverride(bool enabled, uint32_t seed = 0);

// Whole files the game keeps in its data folder (replays and the like).
// Reads a regular file of at most maxBytes; false otherwise.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes);
// Writes a temporary file beside path, flushes it to the disk and renames it
// over path: a crash leaves the old file or the new one, never a torn one.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size);
bool MakeFolder(const std::string& path);  // true when it exists afterwards
// The names of the regular files in a folder, sorted; empty when none.
std::vector<std::string> ListFolderFiles(const std::string& path);
bool RemoveFile(const std::string& path);
// Moves a file to a name that is not yet taken; false (nothing moved) when it is.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// Local date and time as YYYYMMDD-HHMMSS.
std::string LocalTimeStamp();
