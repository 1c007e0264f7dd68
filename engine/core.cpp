// Backend-independent engine: object lifetime, states, log, resource lookup,
// textures (decoded by engine/picture.cpp) and snapshots. Audio lives in core_audio.cpp.
#include "engine/core.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/picture.h"
#include "engine/platform.h"

namespace {

// Read only when hgeCreate has to build an engine, so a choice made while one is alive waits for
// the next engine.
Backend selectedBackend = Backend::Sdl;
// Filled by Resource_AttachPack on each attempt and kept outside the engine, so the reason for a
// refused pack can still be asked for after the engine is gone.
PackProblem lastPackProblem = PackProblem::None;
bool dialogsAllowed = false;
bool hiddenVideoAllowed = true;
// One engine at most per process. hgeCreate hands out this same pointer each time and counts it in
// engineRefs; Release counts down and clears the pointer at the end.
EngineCore* currentEngine = nullptr;
int engineRefs = 0;

// Files read from disk beyond this size are refused.
constexpr long MAX_RESOURCE_BYTES = 256L << 20;

// The encoder may deliver the picture in several pieces, so each is appended. The target vector
// must be empty at the start, which EncodePng sees to.
void WritePngChunk(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The result of fclose counts as well: buffered bytes may reach the disk only then, so a full disk
// can show up there first. The file is closed even after a short write.
bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes, std::string* why) {
    FILE* file = OpenRegularForWriting(path, why);
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) ok = false;
    if (!ok && why) *why = std::string("could not be written (") + std::strerror(errno) + ")";
    return ok;
}

// Expects tightly packed RGBA: at 640x480 a row is 2560 bytes and the whole vector 1,228,800. The
// encoder checks no length, so rgba must really hold that much.
bool EncodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& png) {
    png.clear();
    return stbi_write_png_to_func(WritePngChunk, &png, width, height, 4, rgba.data(), width * 4) != 0;
}

// A whole regular file of at most MAX_RESOURCE_BYTES. A pipe or device in
// its place is not read: opening is non-blocking and the type is checked first.
bool ReadRegularFile(const char* path, std::vector<uint8_t>& bytes) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // is read below even if the name is changed meanwhile.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 && info.st_size <= MAX_RESOURCE_BYTES;
    if (ok) {
        // One byte past the size tells a file that grew since fstat.
        bytes.resize(static_cast<size_t>(info.st_size) + 1);
        size_t got = 0;
        // A read may return less than asked for, so it repeats until the end of the file or a full
        // buffer. An interrupted read is tried again instead of counting as a failure.
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // With a size of 100 the buffer holds 101 bytes: an unchanged file gives 100, a grown one
        // 101 and one cut short fewer, and the last two are refused. On failure bytes may still
        // hold a part, so callers must look at the result.
        if (got != static_cast<size_t>(info.st_size)) ok = false;
        bytes.resize(got);
    }
    close(fd);
    return ok;
}

}  // namespace

#ifdef KL_ADDRESS_SANITIZER
namespace {
// RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE be added to a library already in the
// process, which then stays mapped after its last dlclose.
int PinLibrary(dl_phdr_info* info, size_t, void*) {
    // The program itself has no name here; every shared library is pinned.
    if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero tells dl_iterate_phdr to go on to the next library.
    return 0;
}
}  // namespace

// Must run before the audio device and the window are closed, as ShutdownAll does, because closing
// them can unload libraries. A leak whose library is no longer mapped cannot be matched to a
// suppression by name.
void KeepSystemLibrariesForLeakReport() { dl_iterate_phdr(PinLibrary, nullptr); }

// A sanitizer build of any program here (the game, the tools, the tests)
// carries these suppressions, so a run needs no LSAN_OPTIONS to end with
// status 0: allocations the system's libraries make once per process and
// never free (D-Bus, the GL and X11 client libraries, ALSA). Each names a
// system library, never SDL, libzip, a decoder or this program, so our own
// leaks stay reported. tests/lsan.supp, which the tests name as well, is the same list.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libasound.so\n";
}
#else
// Empty without the sanitizer, so shutdown code can call it in any build.
void KeepSystemLibrariesForLeakReport() {}
#endif

// The caller owns the returned FILE and closes it. On null nothing stays open, and why, which may
// itself be null, holds the end of a sentence that begins with the file's name.
FILE* OpenRegularForWriting(const char* path, std::string* why) {
    // Non-blocking, so a pipe with nobody reading fails at once (ENXIO)
    // instead of hanging the game; not truncated until it is known to be a file.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (why)
            *why = errno == ENXIO    ? "is a pipe, not a regular file"
                   : errno == EISDIR ? "is a folder, not a regular file"
                                     : std::string("cannot be opened for writing (") + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        if (why) *why = "is not a regular file (a pipe, a device or a socket)";
        return nullptr;
    }
    // Only now is it known to be a regular file, so blocking mode is restored and the old contents
    // are dropped. O_TRUNC in the open call would have acted before the check.
    const int flags = fcntl(fd, F_GETFL);
    FILE* file = nullptr;
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ftruncate(fd, 0) == 0) file = fdopen(fd, "wb");
    // A successful fdopen takes over the descriptor; otherwise it is still ours to close. The
    // message is built first because close may change errno.
    if (!file) {
        if (why) *why = std::string("cannot be written (") + std::strerror(errno) + ")";
        close(fd);
    }
    return file;
}

// Built on first use, so it is ready whichever source file asks first. The setters below write
// here and the engine and its backends read it, which lets settings be made before an engine
// exists.
EngineControl& Engine_Control() {
    static EngineControl control;
    return control;
}

void Engine_SelectBackend(Backend backend) { selectedBackend = backend; }
Backend Engine_SelectedBackend() { return selectedBackend; }
HGE* Engine_Current() { return currentEngine; }

void Engine_SetFrameHook(std::function<bool(int)> hook) { Engine_Control().frameHook = std::move(hook); }

// Codes outside 0 to 255 are ignored, since the code is used directly as an index. An injected key
// stays held until it is cleared here or by Engine_ReleaseAllKeys.
void Engine_SetKey(int vk, bool held) {
    if (vk >= 0 && vk < 256) Engine_Control().injectedKeys[vk] = held;
}

void Engine_ReleaseAllKeys() {
    for (bool& key : Engine_Control().injectedKeys) key = false;
}

// Asks through Input_GetKeyState and GetForegroundWindow, so it records what the game sees:
// injected keys are included, and during a replay it returns the replayed state. Without an engine
// the state stays as constructed.
InputState CaptureInputState() {
    InputState state;
    if (!currentEngine) return state;
    // Keys are packed eight to a byte: key 37 goes to byte 4, bit 5. Code 0 is no key and is
    // skipped.
    for (int key = 1; key < 256; ++key)
        if (currentEngine->Input_GetKeyState(key)) state.keys[key / 8] |= static_cast<uint8_t>(1u << (key % 8));
    state.focused = GetForegroundWindow() != 0 && GetForegroundWindow() == currentEngine->System_GetState(HGE_HWND);
    return state;
}

// Null ends the replay. Otherwise the state is copied, so the caller may reuse or drop its own at
// once.
void ReplayInputState(const InputState* state) {
    Engine_Control().replaying = state != nullptr;
    if (state) Engine_Control().replayed = *state;
}

// Does not look at the replaying flag, unlike Input_GetKeyState, so a key pressed during a replay
// can still be noticed.
bool DeviceKeyHeld(int vk) {
    if (!currentEngine || vk <= 0 || vk > 255) return false;
    return Engine_Control().injectedKeys[vk] || currentEngine->DeviceKeyHeld(vk);
}

// False takes the focus away from the game; true cannot force it, because GetForegroundWindow also
// asks the backend.
void Engine_SetFocus(bool focused) { Engine_Control().focusOverride = focused; }

void Engine_PlugVirtualPad(bool plugged) { Engine_Control().virtualPadPlugged = plugged; }

void Engine_SetVirtualPadControl(int control, bool held) {
    if (control >= 0 && control < PAD_CONTROL_COUNT) Engine_Control().virtualPadHeld[control] = held;
}

// Held to the signed 16-bit range of a stick axis: 40000 becomes 32767.
void Engine_SetVirtualPadStick(int x, int y) {
    Engine_Control().virtualStickX = std::clamp(x, -32768, 32767);
    Engine_Control().virtualStickY = std::clamp(y, -32768, 32767);
}

void SetPadControlKey(int control, int vk) {
    if (control >= 0 && control < PAD_CONTROL_COUNT) Engine_Control().padKeys[control] = vk;
}

// Without an engine the answer is -1, not 0, because 0 is a valid control index.
int PadControlHeld() { return currentEngine ? currentEngine->PadControlHeld() : -1; }

int PadsConnected() { return currentEngine ? currentEngine->PadsConnected() : 0; }

bool Engine_PushKeyEvent(int vk, bool down) { return currentEngine && currentEngine->PushKeyEvent(vk, down); }

FrameTimes Engine_LastFrameTimes() { return Engine_Control().lastFrameTimes; }

// When on, the SDL backend waits for the renderer to finish before it reads the clock, so drawing
// work is counted as drawing and not as part of presenting.
void Engine_TimeDrawingApart(bool on) { Engine_Control().timeDrawingApart = on; }

// The SDL loop then skips its wait for the next deadline. With vertical sync on, the loop does not
// wait there anyway and this changes nothing.
void Engine_RunUnpaced(bool on) { Engine_Control().unpaced = on; }

bool Engine_SaveScreenshot(const char* path) {
    if (!currentEngine) return false;
    return currentEngine->SaveScreen(path);
}

// Returns null on a version mismatch without touching the count. Each successful call needs its
// own Release: after two calls the first Release only lowers the count and the second destroys the
// engine.
HGE* hgeCreate(int version) {
    if (version != HGE_VERSION) return nullptr;
    if (!currentEngine) {
        currentEngine = selectedBackend == Backend::Headless ? CreateHeadlessEngine() : CreateWindowedEngine();
        engineRefs = 0;
        Engine_Control().lastFrameTimes = FrameTimes{};  // a new engine counts its frames from 1
    }
    ++engineRefs;
    return currentEngine;
}

// Text beyond 1023 characters is cut off. The finished line is passed on as an argument to "%s",
// so a percent sign in it is not read as a format again.
void PlatformLog(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (currentEngine)
        currentEngine->System_Log("%s", line);
    else
        std::fprintf(stderr, "%s\n", line);
}

PackProblem LastPackProblem() { return lastPackProblem; }

void Engine_AllowDialogs(bool allow) { dialogsAllowed = allow; }
// The SDL backend asks for this while it starts, so it has to be set before System_Initiate.
void Engine_AllowHiddenVideo(bool allow) { hiddenVideoAllowed = allow; }
bool HiddenVideoAllowed() { return hiddenVideoAllowed; }

// The message is logged first, whether or not a box follows, so it is not lost where no box can be
// shown.
void PlatformReportFatal(const char* title, const char* message) {
    PlatformLog("%s: %s", title, message);
    // No box without a display, nor on a build machine, where nobody could close it.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
#ifdef __EMSCRIPTEN__
    // The page is the display, and the player is looking at it.
    const bool display = true;
    (void)x11, (void)wayland;
#else
    const bool display = (x11 && *x11) || (wayland && *wayland);
#endif
    // An empty DISPLAY or WAYLAND_DISPLAY counts as no display, but CI suppresses the box as soon
    // as it is set, even to an empty value.
    if (dialogsAllowed && display && !std::getenv("CI")) ShowErrorBox(title, message);
}

// During a replay the recorded focus alone decides. Otherwise the engine must exist, the override
// must allow focus and the backend must have it. The result is either 0 or the same value as
// HGE_HWND, so callers can compare the two.
HWND GetForegroundWindow() {
    if (currentEngine && Engine_Control().replaying)
        return Engine_Control().replayed.focused ? currentEngine->System_GetState(HGE_HWND) : 0;
    if (!currentEngine || !Engine_Control().focusOverride || !currentEngine->HasFocus()) return 0;
    return currentEngine->System_GetState(HGE_HWND);
}

EngineCore::EngineCore() = default;

EngineCore::~EngineCore() {
    if (logFile_) std::fclose(logFile_);
}

// Resources go first, because freeing a texture needs the backend still running. BackendShutdown
// is called here and not in ~EngineCore, where the derived backend would already be destroyed.
// After the last Release the object is gone and no member may be touched.
void EngineCore::Release() {
    if (--engineRefs > 0) return;
    FreeAllResources();
    if (initiated_) BackendShutdown();
    initiated_ = false;
    currentEngine = nullptr;
    delete this;
}

void EngineCore::FreeAllResources() {
    FreeAllStreams();
    // A handle is the slot index plus one. Texture_Free empties slots without removing them, so
    // the loop's indexes stay valid.
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (textures_[i].used) Texture_Free(static_cast<HTEXTURE>(i + 1));
    }
    prefetch_.Stop();
    pack_.reset();
}

// A second call does nothing and returns true. After a failed start initiated_ stays false, so
// another call tries again and Release skips the shutdown.
bool EngineCore::System_Initiate() {
    if (initiated_) return true;
    initiated_ = BackendInit();
    return initiated_;
}

// Only stores the value. The SDL loop compares windowed_ and vsync_ with what the window last got
// and applies a change on its next pass, while useSound_ is read once, when the backend starts.
void EngineCore::System_SetState(hgeBoolState state, bool value) {
    switch (state) {
        case HGE_WINDOWED: windowed_ = value; break;
        case HGE_ZBUFFER: zbuffer_ = value; break;
        case HGE_USESOUND: useSound_ = value; break;
        case HGE_DONTSUSPEND: dontSuspend_ = value; break;
        case HGE_SHOWSPLASH: showSplash_ = value; break;
        case HGE_VSYNC: vsync_ = value; break;
    }
}

// Any state other than HGE_FRAMEFUNC sets the render function.
void EngineCore::System_SetState(hgeFuncState state, hgeCallback value) {
    if (state == HGE_FRAMEFUNC)
        frameFunc_ = value;
    else
        renderFunc_ = value;
}

void EngineCore::System_SetState(hgeIntState state, int value) {
    switch (state) {
        case HGE_SCREENWIDTH: screenWidth_ = value; break;
        case HGE_SCREENHEIGHT: screenHeight_ = value; break;
        case HGE_SCREENBPP: screenBpp_ = value; break;
        // Zero or a negative rate becomes 60, so the frame pacer is not handed a rate it cannot
        // divide a second by.
        case HGE_FPS: fps_ = value > 0 ? value : 60; break;
        case HGE_ICON: icon_ = value; break;
        case HGE_SCALEMODE: scaleMode_ = value; break;
    }
}

// The state argument is not looked at: every string state sets the title, and null gives an empty
// one. The SDL loop notices the change and renames the window.
void EngineCore::System_SetState(hgeStringState, const char* value) { title_ = value ? value : ""; }

bool EngineCore::System_GetState(hgeBoolState state) {
    switch (state) {
        case HGE_WINDOWED: return windowed_;
        case HGE_ZBUFFER: return zbuffer_;
        case HGE_USESOUND: return useSound_;
        case HGE_DONTSUSPEND: return dontSuspend_;
        case HGE_SHOWSPLASH: return showSplash_;
        case HGE_VSYNC: return vsync_;
    }
    return false;
}

int EngineCore::System_GetState(hgeIntState state) {
    switch (state) {
        case HGE_SCREENWIDTH: return screenWidth_;
        case HGE_SCREENHEIGHT: return screenHeight_;
        case HGE_SCREENBPP: return screenBpp_;
        case HGE_FPS: return fps_;
        case HGE_ICON: return icon_;
        case HGE_SCALEMODE: return scaleMode_;
    }
    return 0;
}

// The engine's own address serves as the window handle: non-zero and the same for the engine's
// whole life. It is good for comparing only, not for passing to a windowing system.
HWND EngineCore::System_GetState(hgeHwndState) { return reinterpret_cast<HWND>(this); }

void EngineCore::System_Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogLine(line);
}

void EngineCore::LogLine(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    // Opened on the first message so a quiet run leaves no file behind. A
    // pipe or device in its place is refused once, said on standard error.
    if (!logFile_ && !logRefused_) {
        std::string why;
        logFile_ = OpenRegularForWriting(LOG_FILE_NAME, &why);
        if (!logFile_) {
            logRefused_ = true;
            std::fprintf(stderr, "The log file %s %s; messages go to standard error only.\n", LOG_FILE_NAME,
                         why.c_str());
        }
    }
    if (logFile_) {
        // Cleared first so that an old error is not reported for this write; if the failure sets
        // none, EIO is named below. Flushing after each line keeps the log complete up to the last
        // message if the program crashes.
        errno = 0;
        const bool written = std::fprintf(logFile_, "%s\n", text) >= 0 && std::fflush(logFile_) == 0;
        if (!written) {
            // A full disk: the file stays as far as it got, and standard error says why once.
            const int error = errno;
            std::fclose(logFile_);
            logFile_ = nullptr;
            logRefused_ = true;
            std::fprintf(stderr, "The log file %s could not be written (%s); messages go to standard error only.\n",
                         LOG_FILE_NAME, std::strerror(error ? error : EIO));
        }
    }
}

// Remembered by name alone: once a name has been reported, a different problem with the same name
// is not logged.
void EngineCore::ReportResourceOnce(const char* name, const char* what) {
    if (!reportedResources_.insert(name).second) return;
    const std::string line = std::string("Resource ") + name + " " + what + "; it is left out.";
    LogLine(line.c_str());
}

// Unlike System_Snapshot, this fails when the backend has no picture, and it tells the caller why
// instead of logging.
bool EngineCore::SaveScreen(const char* path, std::string* why) {
    std::vector<uint8_t> rgba, png;
    int width = 0, height = 0;
    if (!BackendReadScreen(rgba, width, height)) {
        if (why) *why = "has no picture to hold (this backend draws none)";
        return false;
    }
    if (!EncodePng(rgba, width, height, png)) {
        if (why) *why = "could not be encoded";
        return false;
    }
    return WriteFileBytes(path, png, why);
}

void EngineCore::System_Snapshot(const char* filename) {
    std::string why;
    std::vector<uint8_t> rgba, png;
    int width = 0, height = 0;
    if (!BackendReadScreen(rgba, width, height)) {
        // A backend without a picture still leaves a loadable black frame.
        width = screenWidth_;
        height = screenHeight_;
        // Zero bytes make every pixel transparent black; setting every fourth byte, from index 3,
        // to 255 makes them opaque. The cast comes first so the product is computed in size_t and
        // not in int.
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    if (!EncodePng(rgba, width, height, png))
        why = "could not be encoded";
    else if (WriteFileBytes(filename, png, &why))
        return;
    // Said once per kind of failure: the game takes one at every pause.
    if (why == snapshotFailure_) return;
    // A success does not clear this, so the same failure stays quiet even after a picture that
    // worked, while a different one is logged.
    snapshotFailure_ = why;
    const std::string line = std::string("The pause picture ") + (filename ? filename : "") + " " + why +
                             "; the pause menu goes without the picture of the play field.";
    LogLine(line.c_str());
}

// Read-ahead is stopped before the pack is replaced, so it does not go on working from the former
// one. If no pack can be opened the former one is gone too, and LastPackProblem gives the reason.
bool EngineCore::Resource_AttachPack(const char* filename, const char* password) {
    prefetch_.Stop();
    pack_ = Pack::Open(filename, password, &lastPackProblem);
    if (pack_ && BackendReadsAhead()) prefetch_.Start(filename, password ? password : "");
    return pack_ != nullptr;
}

// Looks in the read-ahead results, then the pack, then on disk, so a packed resource wins over a
// loose file of the same name. The buffer comes from malloc and goes back through Resource_Free.
void* EngineCore::Resource_Load(const char* filename, uint32_t* size) {
    if (size) *size = 0;
    if (!filename) return nullptr;
    std::vector<uint8_t> bytes;
    bool found = prefetch_.Take(filename, bytes) || (pack_ && pack_->Read(filename, bytes));
    if (!found) {
        // Only the disk path has its backslashes turned round; the read-ahead and the pack are
        // asked with the name exactly as given.
        std::string path(filename);
        for (char& c : path)
            if (c == '\\') c = '/';
        if (!ReadRegularFile(path.c_str(), bytes)) {
            // The game always has its pack: a name in neither place is a
            // mismatch between the program and the pack. (Tools and tests
            // run on loose files, where absence is normal.)
            if (pack_ && !pack_->Contains(filename))
                ReportResourceOnce(filename, "is in neither the resource pack nor the folder");
            return nullptr;
        }
    }
    // One spare zero byte lets text parsers treat the buffer as a string.
    void* buffer = std::malloc(bytes.size() + 1);
    if (!buffer) return nullptr;
    std::memcpy(buffer, bytes.data(), bytes.size());
    static_cast<uint8_t*>(buffer)[bytes.size()] = 0;
    // The spare zero is not counted: a 10-byte file gives an 11-byte buffer and a size of 10. An
    // empty file gives a valid pointer and a size of 0, so callers must test the pointer.
    if (size) *size = static_cast<uint32_t>(bytes.size());
    return buffer;
}

void EngineCore::Resource_Free(void* res) { std::free(res); }

int EngineCore::Timer_GetFPS() { return measuredFps_; }

// A replay replaces all live input: neither injected keys nor the backend are asked. Key 65, for
// example, is read from byte 8, bit 1 of the recorded state.
bool EngineCore::Input_GetKeyState(int key) {
    if (key <= 0 || key > 255) return false;
    if (Engine_Control().replaying) return (Engine_Control().replayed.keys[key / 8] >> (key % 8)) & 1;
    return Engine_Control().injectedKeys[key] || BackendKeyHeld(key);
}

// With a non-zero size, filename is not a name but the picture's bytes, which stay the caller's.
// With size 0 it is a resource name. Returns 0 on failure, which is never a valid handle.
HTEXTURE EngineCore::Texture_Load(const char* filename, uint32_t size, bool) {
    uint32_t length = 0;
    void* data = nullptr;
    if (size) {
        // A caller handing over bytes in memory.
        data = const_cast<char*>(filename);
        length = size;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Read-ahead may already hold the decoded pixels; then both the loading and the decoding below
    // are skipped.
    const bool ahead = !size && filename && prefetch_.TakePicture(filename, pixels, width, height);
    if (!size && !ahead) {
        data = Resource_Load(filename, &length);
        if (!data) return 0;
    }
    const bool decoded = ahead || DecodePicture(static_cast<const uint8_t*>(data), length, pixels, width, height);
    // Only a buffer that Resource_Load made here is freed; memory handed in by the caller is left
    // alone.
    if (!size && !ahead) Resource_Free(data);
    if (!decoded) {
        // Pictures in memory share one name, so only the first that cannot be decoded is logged.
        ReportResourceOnce(size ? "(a picture in memory)" : filename,
                           "cannot be decoded (damaged, or not a PNG, JPEG or other picture this game reads)");
        return 0;
    }
    uintptr_t backendId = BackendCreateTexture(width, height, pixels.data());

    // The first free slot is reused, otherwise one is added, so live handles keep their number.
    // With 1, 2 and 3 live, freeing 2 makes the next load return 2 again, and an old copy of that
    // handle then means the new picture.
    size_t slot = 0;
    while (slot < textures_.size() && textures_[slot].used) ++slot;
    if (slot == textures_.size()) textures_.emplace_back();
    textures_[slot] = Texture{true, width, height, backendId};
    return static_cast<HTEXTURE>(slot + 1);
}

// Zero, a number out of range and a texture already freed are all ignored, so freeing twice does
// nothing as long as the slot has not been reused in between.
void EngineCore::Texture_Free(HTEXTURE tex) {
    if (tex == 0 || tex > textures_.size() || !textures_[tex - 1].used) return;
    BackendFreeTexture(textures_[tex - 1].backendId);
    textures_[tex - 1] = Texture{};
}

// The size is that of the decoded picture in pixels, and the second argument has no effect. A
// handle that is not live gives 0, so callers that divide by it must check.
int EngineCore::Texture_GetWidth(HTEXTURE tex, bool) {
    if (tex == 0 || tex > textures_.size() || !textures_[tex - 1].used) return 0;
    return textures_[tex - 1].width;
}

int EngineCore::Texture_GetHeight(HTEXTURE tex, bool) {
    if (tex == 0 || tex > textures_.size() || !textures_[tex - 1].used) return 0;
    return textures_[tex - 1].height;
}

// Gfx_RenderQuad passes the result straight to the renderer, so a quad whose texture has been
// freed reaches it with id 0.
uintptr_t EngineCore::TextureBackendId(HTEXTURE tex) const {
    if (tex == 0 || tex > textures_.size() || !textures_[tex - 1].used) return 0;
    return textures_[tex - 1].backendId;
}

int EngineCore::LiveTextures() const {
    int live = 0;
    for (const Texture& texture : textures_) live += texture.used ? 1 : 0;
    return live;
}

bool EngineCore::HasFocus() const { return BackendHasFocus(); }

int EngineCore::PadControlHeld() const { return BackendPadControlHeld(); }

int EngineCore::PadsConnected() const { return BackendPadsConnected(); }

bool EngineCore::RunCallbacks() {
    using Clock = std::chrono::steady_clock;
    ++framesRun_;
    // Gfx_EndScene adds to these while the callbacks run, so they must start at zero or the times
    // of earlier frames would pile up.
    drawUs_ = presentUs_ = 0;
    const auto t0 = Clock::now();
    // True from the frame function means quit, and the render function is then skipped for that
    // frame.
    bool quit = frameFunc_ && frameFunc_();
    if (!quit && renderFunc_) renderFunc_();
    const auto t1 = Clock::now();
    FrameTimes& times = Engine_Control().lastFrameTimes;
    times.frame = framesRun_;
    times.drawUs = drawUs_;
    times.presentUs = presentUs_;
    // What is left after drawing and presenting counts as simulation: 9000 us in all, less 2000
    // drawing and 5000 presenting, leaves 2000. The parts are measured with a different clock, so
    // a slightly negative rest is raised to 0.
    times.simUs = std::max(0.0, std::chrono::duration<double, std::micro>(t1 - t0).count() - drawUs_ - presentUs_);
    return quit;
}

// Returns true to go on, the opposite of RunCallbacks. The hook gets the number of the coming
// frame, starting at 1, and can stop the run before it. It is called before BackendBeforeFrame, so
// changes it makes to the virtual pad are in place when the pads are refreshed for the same frame.
bool EngineCore::RunOneFrame() {
    const auto& hook = Engine_Control().frameHook;
    if (hook && !hook(framesRun_ + 1)) return false;
    BackendBeforeFrame();
    return !RunCallbacks();
}
