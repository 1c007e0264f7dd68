// The scripted runner: its input scripts and options, and that a script with
// a seed gives the same final state every time.
#include <sstream>

#include "core/statehash.h"
#include "shell/game_state.h"
#include "support/program_harness.h"
#include "tools/replay/replay.h"

namespace {

// A rule is FROM, TO and one or more names. Blank lines and text after # give no rule, so the
// six-line script yields three. Names match in any letter case, and a plain number such as 16 is
// taken as a key code, so "up z 16" becomes 38, 90, 16 in the order written.
TEST(ReplayScript, ParsesRulesCommentsAndKeyNames) {
    std::istringstream in("# start\n300 305 ENTER\n\n10 20 up z 16   # both\n5 9 UNFOCUSED\n");
    std::vector<InputRule> rules;
    std::string error;
    ASSERT_TRUE(ParseInputScript(in, rules, error)) << error;
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].from, 300);
    EXPECT_EQ(rules[0].to, 305);
    EXPECT_EQ(rules[0].keys, std::vector<int>{13});
    EXPECT_EQ(rules[1].keys, (std::vector<int>{38, 90, 16}));
    // UNFOCUSED is a flag on the rule, not a key, which is why its key list stays empty.
    EXPECT_TRUE(rules[2].unfocused);
    EXPECT_TRUE(rules[2].keys.empty());
}

// One line may mix devices: pad buttons go to the rule's pad list and keyboard names to its keys,
// so "pad_a PAD_START Z" fills both. The stick and unplugged names set fields of their own and add
// no button.
TEST(ReplayScript, PadNamesPressTheVirtualPad) {
    std::istringstream in("1 9 pad_a PAD_START Z\n10 20 STICK_LEFT STICK_DOWN\n30 40 PAD_UNPLUGGED\n");
    std::vector<InputRule> rules;
    std::string error;
    ASSERT_TRUE(ParseInputScript(in, rules, error)) << error;
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].pad, (std::vector<int>{PAD_A, PAD_START}));
    EXPECT_EQ(rules[0].keys, std::vector<int>{90});
    // A stick name means full deflection on a signed 16-bit axis: left is the lowest value, down
    // the highest, so y grows downwards.
    EXPECT_EQ(rules[1].stickX, -32768);
    EXPECT_EQ(rules[1].stickY, 32767);
    EXPECT_TRUE(rules[1].pad.empty());
    EXPECT_TRUE(rules[2].padUnplugged);
    EXPECT_FALSE(rules[2].unfocused);
}

TEST(ReplayScript, BadLinesGiveTheLineAndReason) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1 2\n", "line 1: expected"},
        {"\n5 3 Z\n", "line 2: TO is before FROM"},
        {"0 3 Z\n", "line 1: FROM and TO"},
        {"1 3 JUMP\n", "line 1: unknown key 'JUMP'"},
        {"1 3 300\n", "line 1: unknown key '300'"},
        {"1 3 PAD_Z\n", "line 1: unknown key 'PAD_Z'"},
        {"a b Z\n", "line 1: FROM and TO"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::vector<InputRule> rules;
        std::string error;
        EXPECT_FALSE(ParseInputScript(in, rules, error)) << c.text;
        // Searching backwards from position 0 can match only there, so the error must begin with
        // the expected text while its remaining words stay free.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// The parser fills one ReplayOptions from the argument list. --screenshot may be repeated: each
// FRAME:PATH value is split and appended in order, so "5:/b/c.png" becomes the second entry.
TEST(ReplayArgs, OptionsAndErrors) {
    ReplayOptions o;
    std::string error;
    ASSERT_TRUE(ParseReplayArgs({"--workdir", "/tmp/x", "--frames", "600", "--seed", "7", "--backend", "sdl",
                                 "--screenshot", "120:a.png", "--screenshot", "5:/b/c.png", "--state"},
                                o, error))
        << error;
    EXPECT_EQ(o.frames, 600);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.backend, Backend::Sdl);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1], (std::pair<int, std::string>{5, "/b/c.png"}));
    EXPECT_TRUE(o.printState);

    // In turn: no --workdir, no --frames, a count that is no number, an unknown backend, an
    // unknown option, a screenshot without its path, and an option whose value is missing at the
    // end. Each must be refused with a message.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--frames", "5"},
                                                {"--workdir", "d"},
                                                {"--workdir", "d", "--frames", "x"},
                                                {"--workdir", "d", "--frames", "5", "--backend", "gl"},
                                                {"--workdir", "d", "--frames", "5", "--bogus"},
                                                {"--workdir", "d", "--frames", "5", "--screenshot", "12"},
                                                {"--workdir", "d", "--frames"}}) {
        ReplayOptions r;
        EXPECT_FALSE(ParseReplayArgs(bad, r, error));
        EXPECT_FALSE(error.empty());
    }
}

// Writes the script into the run's own folder, plays it in this process with a fixed seed and
// returns the printed state report. A stage of 0 leaves the stage aid unused.
std::string RunScripted(const std::string& workdir, const std::string& script, uint32_t seed, int stage = 0) {
    const std::string inputPath = workdir + "/input.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the run opens it.
    std::ofstream(inputPath) << script;
    ReplayOptions o;
    o.workdir = workdir;
    // The tests below count on this length: the firing rule lasts until frame 420, and the
    // expected FrameCounter is worked out from it.
    o.frames = 420;
    o.inputFile = inputPath;
    o.hasSeed = true;
    o.seed = seed;
    o.printState = true;
    o.stage = stage;
    return RunReplayInProcess(o);
}

// Returns the text after "name=" on its line, or an empty string if the report has no such line.
// The leading newline in the search keeps Score from matching inside HiScore; the report's first
// line has no newline before it, so it is tried separately.
std::string Field(const std::string& report, const std::string& name) {
    const size_t at = report.find("\n" + name + "=");
    if (at == std::string::npos)
        return report.rfind(name + "=", 0) == 0 ? report.substr(name.size() + 1, report.find('\n') - name.size() - 1)
                                                : "";
    // The 2 skips the newline and the equals sign: for GameMode the value starts 10 characters
    // after the match. On a last line without a newline the length becomes huge, and substr cuts
    // it at the end of the text.
    const size_t start = at + name.size() + 2;
    return report.substr(start, report.find('\n', start) - start);
}

// The runs go a, c, b, so the two with seed 11 are separated by one with seed 12. Each has its own
// folder.
TEST(Replay, SameScriptAndSeedGiveTheSameStateHash) {
    const std::string script = "300 301 ENTER\n310 311 ENTER\n320 321 ENTER\n340 420 Z LEFT\n";
    TempDir a, b, c;
    const std::string first = RunScripted(a.path(), script, 11);
    // A different run in between must leave nothing behind that shows.
    const std::string third = RunScripted(c.path(), script, 12);
    const std::string second = RunScripted(b.path(), script, 11);
    // Field gives an empty string for a missing name, and two missing fields would compare equal,
    // so the report is first shown to hold a hash.
    ASSERT_FALSE(Field(first, "StateHash").empty()) << first;
    EXPECT_EQ(Field(first, "GameMode"), "10");
    EXPECT_EQ(Field(first, "StageNumber"), "1");
    EXPECT_EQ(Field(first, "FrameCounter"), Field(second, "FrameCounter"));
    // The whole report is compared, not just the hash, so nothing printed may depend on the
    // working folder, which differs between the two runs.
    EXPECT_EQ(first, second);
    // Another seed moves the generator, and with it the hash.
    EXPECT_NE(Field(first, "StateHash"), Field(third, "StateHash"));
}

// The accepted values are 1 to 8, where 8 is the ending rather than a playable stage. 0 and 9 lie
// just outside, and the message has to name the option.
TEST(ReplayArgs, StageAidTakesAStageOrTheEnding) {
    ReplayOptions o;
    std::string error;
    ASSERT_TRUE(ParseReplayArgs({"--workdir", "d", "--frames", "5", "--stage", "8"}, o, error)) << error;
    EXPECT_EQ(o.stage, 8);
    for (const char* bad : {"0", "9", "x"}) {
        ReplayOptions r;
        EXPECT_FALSE(ParseReplayArgs({"--workdir", "d", "--frames", "5", "--stage", bad}, r, error));
        EXPECT_NE(error.find("--stage"), std::string::npos);
    }
}

// The aid does not replace the menus: the script still presses ENTER three times to get into play,
// and only then does the chosen stage take over.
TEST(Replay, StageAidMovesTheGameOnOnceItIsInPlay) {
    const std::string script = "300 301 ENTER\n310 311 ENTER\n320 321 ENTER\n";
    TempDir seven, ending;
    const std::string s7 = RunScripted(seven.path(), script, 3, 7);
    EXPECT_EQ(Field(s7, "GameMode"), "10");
    EXPECT_EQ(Field(s7, "StageNumber"), "7");
    // The game started on frame 320; frame 321 was the first of stage 7 (-63).
    EXPECT_EQ(Field(s7, "FrameCounter"), std::to_string(-63 + (420 - 321)));
    const std::string s8 = RunScripted(ending.path(), script, 3, 8);
    EXPECT_EQ(Field(s8, "GameMode"), "11");
    EXPECT_EQ(Field(s8, "StageNumber"), "8");
}

// The parser's own message must reach the error stream. Status 2 marks a file named in the options
// that cannot be used, as in the frame-times test below; a lost working folder gives 1 in
// startup_failure_test.cpp.
TEST(Replay, BadInputFileIsReportedAndNothingRuns) {
    TempDir d;
    std::ofstream(d.path() + "/bad.txt") << "1 2 JUMP\n";
    ReplayOptions o;
    o.workdir = d.path();
    o.frames = 10;
    o.inputFile = d.path() + "/bad.txt";
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(o, out, err), 2);
    EXPECT_NE(err.str().find("line 1: unknown key 'JUMP'"), std::string::npos) << err.str();
}

}  // namespace

namespace {

// Frame times: a header, then one line per frame with four numbers, the
// simulation time the only one that a headless run can spend: it neither
// draws nor presents.
TEST(Replay, FrameTimesWriteOneLinePerFrame) {
    TempDir dir;
    ReplayOptions o;
    std::string error;
    const std::string file = dir.path() + "/times.txt";
    ASSERT_TRUE(ParseReplayArgs({"--workdir", dir.path(), "--frames", "30", "--frame-times", file}, o, error)) << error;
    EXPECT_EQ(o.frameTimesFile, file);
    std::ostringstream out, err;
    // Entering the current folder changes nothing by itself; the guard matters at the end of the
    // scope. It is declared after the TempDir, so it is destroyed first, before that folder goes.
    ScopedChdir back(std::filesystem::current_path().string());
    // Game state is global and this test calls RunReplay directly, so it clears the state before
    // the run and again after it.
    ResetAllGameState();
    ASSERT_EQ(RunReplay(o, out, err), 0) << err.str();
    ResetAllGameState();
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# frame sim_us draw_us present_us");
    int expected = 1;
    for (; std::getline(in, line); ++expected) {
        std::istringstream words(line);
        int frame = 0;
        double sim = -1, draw = -1, present = -1;
        ASSERT_TRUE(words >> frame >> sim >> draw >> present) << line;
        EXPECT_EQ(frame, expected);
        EXPECT_GE(sim, 0);
        EXPECT_EQ(draw, 0);
        EXPECT_EQ(present, 0);
    }
    // The counter holds the number the next line should carry, so it ends one above the number of
    // lines: 30 frames leave 31. A missing or extra line would show here.
    EXPECT_EQ(expected, 31);
}

// Opening a file does not create the folders above it, so this path cannot be written. The run
// must report that as status 2.
TEST(Replay, FrameTimesNeedAWritableFile) {
    TempDir dir;
    ReplayOptions o;
    o.workdir = dir.path();
    o.frames = 1;
    o.frameTimesFile = dir.path() + "/no/such/folder/times.txt";
    std::ostringstream out, err;
    ScopedChdir back(std::filesystem::current_path().string());
    EXPECT_EQ(RunReplay(o, out, err), 2);
}

}  // namespace
