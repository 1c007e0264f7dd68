#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/backend.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

HGE* engine;
int framesSeen;
bool keyZSeen;
int quitAfter;

bool CountingFrame() {
    ++framesSeen;
    return framesSeen >= quitAfter;
}

bool DrawingRender() {
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    keyZSeen = engine->Input_GetKeyState('Z');
    hgeQuad quad{};
    quad.blend = framesSeen;  // lets the test tell frames apart
    engine->Gfx_RenderQuad(&quad);
    engine->Gfx_RenderQuad(&quad);
    engine->Gfx_EndScene();
    return false;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        framesSeen = 0;
        quitAfter = 1000;
        keyZSeen = false;
        Engine_SelectBackend(Backend::Headless);
        engine = hgeCreate(HGE_VERSION);
        engine->System_SetState(HGE_FRAMEFUNC, CountingFrame);
        engine->System_SetState(HGE_RENDERFUNC, DrawingRender);
        ASSERT_TRUE(engine->System_Initiate());
    }
    void TearDown() override {
        engine->Release();
        Engine_SetFrameHook(nullptr);
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
    }
};

TEST_F(Headless, StepRunsBothCallbacksAndRecordsTheFrame) {
    EXPECT_FALSE(headless::Step());
    EXPECT_FALSE(headless::Step());
    EXPECT_EQ(framesSeen, 2);
    EXPECT_EQ(headless::FramesStepped(), 2);
    ASSERT_EQ(headless::FrameQuads().size(), 2u);  // this frame's only
    EXPECT_EQ(headless::FrameQuads()[0].blend, 2);
    EXPECT_EQ(headless::FrameClears(), 1);
}

// Counted whether or not copies are kept: a run is quads of one texture and blend.
TEST_F(Headless, QuadsAreCountedInRunsWithOrWithoutCopies) {
    for (bool copies : {true, false}) {
        headless::RecordQuads(copies);
        engine->Gfx_BeginScene();
        hgeQuad quad{};
        for (auto [tex, blend] : {std::pair{1, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}}) {
            quad.tex = static_cast<HTEXTURE>(tex);
            quad.blend = blend;
            engine->Gfx_RenderQuad(&quad);
        }
        engine->Gfx_EndScene();
        EXPECT_EQ(headless::FrameQuadCounts().quads, 6);
        EXPECT_EQ(headless::FrameQuadCounts().runs, 4);
        EXPECT_EQ(headless::FrameQuads().size(), copies ? 6u : 0u);
    }
    headless::RecordQuads(true);
}

TEST_F(Headless, HeldKeysReachTheGame) {
    Engine_SetKey('Z', true);
    headless::Step();
    EXPECT_TRUE(keyZSeen);
    EXPECT_TRUE(engine->Input_GetKeyState('Z'));
    EXPECT_FALSE(engine->Input_GetKeyState('X'));
    EXPECT_FALSE(engine->Input_GetKeyState(0));
    EXPECT_FALSE(engine->Input_GetKeyState(300));
    Engine_SetKey('Z', false);
    headless::Step();
    EXPECT_FALSE(keyZSeen);
}

TEST_F(Headless, StartRunsUntilTheFrameCallbackOrTheHookStops) {
    quitAfter = 5;
    EXPECT_TRUE(engine->System_Start());
    EXPECT_EQ(framesSeen, 5);

    framesSeen = 0;
    quitAfter = 1000;
    std::vector<int> hookFrames;
    Engine_SetFrameHook([&](int frame) {
        hookFrames.push_back(frame);
        Engine_SetKey('Z', frame == 3);
        return frame <= 9;
    });
    engine->System_Start();
    EXPECT_EQ(framesSeen, 4);
    EXPECT_EQ(hookFrames.front(), 6);  // frames keep counting across runs
    EXPECT_EQ(hookFrames.size(), 0u + (hookFrames.back() - hookFrames.front() + 1));
}

TEST_F(Headless, FocusFollowsTheOverride) {
    EXPECT_EQ(GetForegroundWindow(), engine->System_GetState(HGE_HWND));
    EXPECT_NE(GetForegroundWindow(), 0u);
    Engine_SetFocus(false);
    EXPECT_EQ(GetForegroundWindow(), 0u);
}

TEST_F(Headless, TexturesDecodeForRealAndBadPicturesGiveZero) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    engine->System_Snapshot("snap.dat");  // no picture headless: a black frame
    HTEXTURE snap = engine->Texture_Load("snap.dat");
    ASSERT_NE(snap, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(snap), 640);
    EXPECT_EQ(engine->Texture_GetHeight(snap), 480);
    EXPECT_EQ(headless::LiveTextures(), 1);

    dir.Write("junk.png", "\x89PNG\r\n\x1a\n garbage");
    EXPECT_EQ(engine->Texture_Load("junk.png"), 0u);
    EXPECT_EQ(engine->Texture_Load("missing.png"), 0u);
    // A valid PNG header claiming a gigantic picture is refused before decoding.
    std::string png = dir.Read("snap.dat");
    auto putBigEndian = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    putBigEndian(16, 60000);
    putBigEndian(20, 60000);
    dir.Write("huge.png", png);
    EXPECT_EQ(engine->Texture_Load("huge.png"), 0u);

    engine->Texture_Free(snap);
    engine->Texture_Free(snap);  // twice is harmless
    EXPECT_EQ(headless::LiveTextures(), 0);
    EXPECT_EQ(engine->Texture_GetWidth(snap), 0);
    EXPECT_FALSE(Engine_SaveScreenshot((dir / "shot.png").c_str()));
}

TEST_F(Headless, LogGoesToAFileInTheWorkingDirectory) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    engine->System_Log("Font %s has incorrect format.", "x.fnt");
    EXPECT_EQ(dir.Read("kestrelune.log"), "Font x.fnt has incorrect format.\n");
}

// Runs body in a child process; its exit status, or -1 when it has not ended
// within the time (a hang: the child is killed).
int RunWithin(double seconds, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A pipe named kestrelune.log (nobody reading it) would hold the game at its
// first log line: it is refused, once, and the messages go on to standard error.
TEST_F(Headless, LogRefusesAPipeInThePlaceOfItsFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "kestrelune.log").c_str(), 0644), 0);
    ScopedChdir cd(dir.path());
    const int rc = RunWithin(10, [] {
        testing::internal::CaptureStderr();
        engine->System_Log("first line");
        engine->System_Log("second line");
        const std::string err = testing::internal::GetCapturedStderr();
        const bool said = err.find(
                              "The log file kestrelune.log is a pipe, not a regular file; messages go to "
                              "standard error only.") != std::string::npos;
        const bool once = err.find("kestrelune.log") == err.rfind("kestrelune.log");
        const bool lines = err.find("first line") != std::string::npos && err.find("second line") != std::string::npos;
        return said && once && lines ? 0 : 2;
    });
    EXPECT_EQ(rc, 0) << (rc < 0 ? "the first log line hung on the pipe" : "the refusal was not said once");
    struct stat info;
    ASSERT_EQ(stat((dir / "kestrelune.log").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left as it is";
}

// A pipe with a reader, a folder and a device in the log's place: refused all the same.
TEST_F(Headless, LogRefusesEveryOtherKindOfFile) {
    for (const char* kind : {"folder", "device", "read pipe"}) {
        TempDir dir;
        const std::string log = dir / "kestrelune.log";
        int reader = -1;
        if (std::strcmp(kind, "folder") == 0) {
            ASSERT_EQ(mkdir(log.c_str(), 0755), 0);
        }
        if (std::strcmp(kind, "device") == 0) {
            ASSERT_EQ(symlink("/dev/null", log.c_str()), 0);
        }
        if (std::strcmp(kind, "read pipe") == 0) {
            ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
            reader = open(log.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        }
        ScopedChdir cd(dir.path());
        const int rc = RunWithin(10, [] {
            testing::internal::CaptureStderr();
            engine->System_Log("a line");
            const std::string err = testing::internal::GetCapturedStderr();
            return err.find("messages go to standard error only") != std::string::npos ? 0 : 2;
        });
        EXPECT_EQ(rc, 0) << kind;
        if (reader >= 0) close(reader);
    }
}

// The pause takes a picture into snapshot.dat and loads it back: a pipe there
// hung the game at its first pause. Both ends refuse it and say so once.
TEST_F(Headless, SnapshotRefusesAPipeInThePlaceOfItsFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "snapshot.dat").c_str(), 0644), 0);
    ScopedChdir cd(dir.path());
    const int rc = RunWithin(10, [] {
        for (int pause = 0; pause < 2; ++pause) {
            engine->System_Snapshot("snapshot.dat");
            if (engine->Texture_Load("snapshot.dat") != 0) return 3;
        }
        uint32_t size = 0;
        if (engine->Resource_Load("snapshot.dat", &size) != nullptr) return 4;
        return 0;
    });
    EXPECT_EQ(rc, 0) << (rc < 0 ? "the pause hung on the pipe" : "a pipe was read as a picture");
    const std::string log = dir.Read("kestrelune.log");
    EXPECT_NE(log.find("The pause picture snapshot.dat is a pipe, not a regular file"), std::string::npos) << log;
    EXPECT_EQ(log.find("snapshot.dat"), log.rfind("snapshot.dat")) << "said once, not at every pause:\n" << log;
}

// A regular snapshot.dat is still replaced and read back.
TEST_F(Headless, SnapshotStillReplacesARegularFile) {
    TempDir dir;
    dir.Write("snapshot.dat", std::string(100000, 'x'));
    ScopedChdir cd(dir.path());
    engine->System_Snapshot("snapshot.dat");
    const std::string png = dir.Read("snapshot.dat");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_LT(png.size(), 100000u) << "the old contents are cut away";
    const HTEXTURE snap = engine->Texture_Load("snapshot.dat");
    EXPECT_NE(snap, 0u);
    engine->Texture_Free(snap);
}

// A disk that fills up: the log cannot grow (a file-size limit of zero stands
// in for a full disk), and standard error says why once instead of the log
// being left empty without a word.
TEST_F(Headless, LogThatCannotBeWrittenIsSaidOnce) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    const int rc = RunWithin(10, [] {
        signal(SIGXFSZ, SIG_IGN);
        // Standard error into a pipe: a capture file could not grow either.
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[1], 2) < 0) return 4;
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 5;
        engine->System_Log("first line");
        engine->System_Log("second line");
        std::fflush(stderr);
        close(2);
        close(ends[1]);
        std::string err;
        char buffer[4096];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<size_t>(n));
        const std::string said =
            "The log file kestrelune.log could not be written (File too large); messages go to "
            "standard error only.";
        const size_t at = err.find(said);
        if (at == std::string::npos || err.find(said, at + 1) != std::string::npos) return 2;
        return err.find("second line") != std::string::npos ? 0 : 3;
    });
    EXPECT_EQ(rc, 0);
}

}  // namespace
