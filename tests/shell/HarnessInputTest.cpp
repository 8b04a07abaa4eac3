/*
 * Tests the harness input in three parts: ParseCommandLine turning arguments into
 * TKovStartOptions, TKovScript::Parse turning script text into commands with their events, and
 * TKovScript::Step running those commands against an IKovScriptHost. TRecordingHost stands in for
 * the engine, with a clock set by hand and a list of the calls the script makes, so the tests can
 * see when waits end and what runs in each step.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"
#include "shell/Script.h"

namespace {

TEST(CommandLine, ReadsEveryHarnessOption) {
    TKovStartOptions o = ParseCommandLine({"--game-dir", "/g", "--headless", "--seed", "42",
                                           "--fixed-step", "16", "--script", "s.txt", "--window"});
    EXPECT_EQ(o.GameDir, "/g");
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Seed, 42u);
    EXPECT_EQ(o.FixedStep, 16u);
    EXPECT_EQ(o.ScriptFile, "s.txt");
    // --window gives FullScreen 0, and --fullscreen gives 1.
    EXPECT_EQ(o.FullScreen, 0);
    EXPECT_EQ(ParseCommandLine({"--fullscreen"}).FullScreen, 1);
}

TEST(CommandLine, RejectsUnknownOrIncompleteOptions) {
    // Each list must throw: an unknown flag, --seed with no value or with a non-number, and a
    // --fixed-step that is zero or negative.
    for (auto args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                           {"--seed"},
                                                           {"--seed", "x"},
                                                           {"--fixed-step", "0"},
                                                           {"--fixed-step", "-5"}})
        EXPECT_THROW(ParseCommandLine(args), TCommandLineError) << args[0];
}

TEST(Script, TurnsCommandsIntoEventsAndWaits) {
    TKovScript s = TKovScript::Parse(
        "# comment\n"
        "wait 100\n"
        "frames 3   # trailing comment\n"
        "click 10 20 right shift ctrl\n"
        "key F5 alt\n"
        "key a\n"
        "text Hello World\n"
        "focus lost\n"
        "screenshot out.png\n"
        "state out.json\n"
        "wheel -120\n"
        "quit\n",
        "s");
    const auto& c = s.Commands();
    // Twelve lines minus the comment-only one leave 11 commands; c[8] is the state dump.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].Op, TKovScript::TOp::Wait);
    EXPECT_EQ(c[0].Amount, 100u);
    EXPECT_EQ(c[1].Op, TKovScript::TOp::Frames);
    // A click becomes three events, and the down event carries the named button and modifiers.
    ASSERT_EQ(c[2].Events.size(), 3u);  // move, down, up
    EXPECT_EQ(c[2].Events[1].Kind, TKovEventKind::MouseDown);
    EXPECT_EQ(c[2].Events[1].Button, TKovMouseButton::mbRight);
    EXPECT_EQ(c[2].Events[1].Shift & (ssShift | ssCtrl), ssShift | ssCtrl);
    EXPECT_EQ(c[2].Events[2].X, 10);
    // F5 is counted from vkF1, as vkF1 + 4.
    EXPECT_EQ(c[3].Events[0].Key, vkF1 + 4);
    EXPECT_EQ(c[3].Events[0].Shift, ssAlt);
    // A lower-case letter key is stored as its upper-case character.
    EXPECT_EQ(c[4].Events[0].Key, 'A');
    EXPECT_EQ(c[5].Events[0].Text, "Hello World");
    EXPECT_EQ(c[6].Events[0].Kind, TKovEventKind::FocusLost);
    EXPECT_EQ(c[7].FileName, "out.png");
    EXPECT_EQ(c[9].Events[0].WheelDelta, -120);
    // The wheel command gives no point of its own and takes X 10 from the earlier click.
    EXPECT_EQ(c[9].Events[0].X, 10);  // the wheel turns where the pointer is
    EXPECT_EQ(c[10].Op, TKovScript::TOp::Quit);
}

TEST(Script, BadLinesAreReportedWithTheirLineNumber) {
    struct {
        const char* Text;
        const char* Expect;
    } cases[] = {
        {"wait\n", "line 1"},
        {"\n\nfly 1 2\n", "line 3: unknown command \"fly\""},
        {"move 800 10\n", "off the 800 x 600 screen"},
        {"click 1 2 middle\n", "unexpected \"middle\""},
        {"key Banana\n", "unknown key \"Banana\""},
        {"wait -4\n", "must not be negative"},
        {"frames x\n", "is not a whole number"},
        {"focus away\n", "lost or gained"},
        {"text   \n", "needs a string"},
    };
    for (const auto& c : cases) {
        try {
            TKovScript::Parse(c.Text, "bad.txt");
            ADD_FAILURE() << c.Text;
        } catch (const TScriptError& e) {
            // Each message must hold both the expected text and the script's name.
            EXPECT_NE(std::string(e.what()).find(c.Expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.txt"), std::string::npos);
        }
    }
}

// A host that records what the script does, on a hand-driven clock.
struct TRecordingHost : IKovScriptHost {
    // The script's time starts at 1000 and moves only when a test adds to Now.
    uint32_t Now = 1000;
    std::vector<std::string> Calls;
    uint32_t ScriptNow() const override { return Now; }
    void ScriptEvent(const TKovEvent& e) override {
        Calls.push_back("event" + std::to_string(static_cast<int>(e.Kind)));
    }
    void ScriptScreenshot(const std::string& f) override { Calls.push_back("shot " + f); }
    void ScriptStateDump(const std::string& f) override { Calls.push_back("state " + f); }
    void ScriptQuit() override { Calls.push_back("quit"); }
};

TEST(Script, WaitsForTimeAndFramesThenQuitsAfterTheLastLine) {
    TKovScript s = TKovScript::Parse("wait 50\nscreenshot a.png\nframes 2\nstate b.json\n", "s");
    TRecordingHost host;
    // The wait of 50 is measured from this step at 1000. At 1049 nothing runs; at 1050 the wait
    // ends and the screenshot runs in that same step.
    s.Step(host);
    EXPECT_TRUE(host.Calls.empty());
    host.Now += 49;
    s.Step(host);
    EXPECT_TRUE(host.Calls.empty());
    host.Now += 1;
    s.Step(host);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"shot a.png"}));
    s.Step(host);  // second frame of two
    EXPECT_EQ(host.Calls.size(), 1u);
    // Once the frames have passed, the state dump runs, and with no lines left, quit is called in
    // the same step.
    s.Step(host);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"shot a.png", "state b.json", "quit"}));
}

TEST(Script, WaitForeverNeverQuits) {
    TKovScript s = TKovScript::Parse("wait forever\n", "s");
    TRecordingHost host;
    // A wait forever never ends, so no command runs and Finished stays false.
    for (int i = 0; i < 5; ++i) s.Step(host);
    EXPECT_TRUE(host.Calls.empty());
    EXPECT_FALSE(s.Finished());
}

}  // namespace
